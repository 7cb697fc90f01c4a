#pragma once

#include "widgets/timeline/roll_display_item.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// What the timeline draws for the view it was built for, widened by a margin
// of downbeats on both sides: per row its background and layers of items in
// paint order. A frame only translates the list; the items in view are
// found with a binary search on their left edges.
class RollDisplayList final {
public:
    // Items of one paint layer, sorted by their left edge.
    class Layer final {
    public:
        void add(RollDisplayItem item) { _items.push_back(std::move(item)); }
        // Sorts the items and indexes them for `visible`.
        void seal();
        [[nodiscard]] const std::vector<RollDisplayItem>& items() const { return _items; }
        // The index range of the items that may reach into [left, right].
        [[nodiscard]] std::pair<std::size_t, std::size_t> visible(double left, double right) const;

    private:
        std::vector<RollDisplayItem> _items;
        std::vector<double> _rightmostSoFar;
    };

    struct Row {
        RollDisplayItem frame;
        std::vector<Layer> layers;
    };

    double originDownbeat = 0;
    double pixelsPerDownbeat = 200;
    double builtFrom = 0;  // downbeats the list covers
    double builtTo = 0;
    double width = 0;
    double height = 0;
    std::vector<Row> rows;

    // The canvas x of a downbeat.
    [[nodiscard]] double canvasX(double downbeat) const { return (downbeat - originDownbeat) * pixelsPerDownbeat; }
    // Whether the stretch [left, right] of downbeats lies within what was built.
    [[nodiscard]] bool covers(double left, double right) const { return left >= builtFrom && right <= builtTo; }
    // The first item anywhere in the list with this key.
    [[nodiscard]] const RollDisplayItem* find(const QString& key) const;
    // Every item of a kind, children included, in paint order.
    [[nodiscard]] QList<const RollDisplayItem*> allOf(RollItemKind kind) const;
};
