#pragma once

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class QuerySortAxis;
class QuerySortKey;

// One of the twelve sort presets of the song lists, with its sort keys and
// menu label. Stored by name; `byName` reads a stored name back.
class QuerySort final {
public:
    // In declaration order; the order is the preset's index.
    enum Preset {
        defaultOrder,
        recentlyAdded,
        oldestAdded,
        titleAsc,
        titleDesc,
        artistAsc,
        artistDesc,
        bpmAsc,
        bpmDesc,
        durationAsc,
        durationDesc,
        bestMatch,
    };
    static constexpr int kCount = bestMatch + 1;

    constexpr QuerySort(Preset preset = recentlyAdded) : _preset(preset) {}

    // Every preset in declaration order.
    [[nodiscard]] static const std::array<QuerySort, kCount>& values();
    // None gives recentlyAdded; an unknown name logs a warning and gives recentlyAdded.
    [[nodiscard]] static QuerySort byName(const std::optional<QString>& name);
    // "Best match to {playlist}", then the five library axes; built anew on each call.
    [[nodiscard]] static QList<QuerySortAxis> addContextAxes(const QString& playlist);

    [[nodiscard]] constexpr Preset preset() const { return _preset; }
    [[nodiscard]] constexpr int index() const { return _preset; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString menuLabel() const;
    // No key for a preset without a field (bestMatch's rank sort comes from its
    // caller); else one field sort that places songs without a value last.
    [[nodiscard]] std::vector<std::shared_ptr<const QuerySortKey>> sortKeys() const;

    constexpr bool operator==(const QuerySort&) const = default;

private:
    Preset _preset;
};
