#pragma once

#include "widgets/clip_drag/clip_drop_target.h"

#include <QCoroFwd>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractItemView;

// Makes the rows of the open playlist's list take a dropped song between
// them: over the upper half of row i the song goes in at i, over the lower
// half at i + 1. A 2.5-px line shows where it will go.
class TrackInsertTarget final : public QObject, public ClipDropTarget {
    Q_OBJECT

public:
    static constexpr double kLineHeight = 2.5;

    using OnInsert = std::function<QCoro::Task<void>(ClipDragData data, int position)>;

    TrackInsertTarget(QAbstractItemView* list, OnInsert onInsert);

    // The insert position for a pointer `y` px below the top of row `index`
    // of height `rowHeight`; none for a row without height.
    [[nodiscard]] static std::optional<int> slotFor(int index, double rowHeight, double y);

    void setEnabled(bool enabled);
    [[nodiscard]] const std::optional<int>& slot() const { return _slot; }
    [[nodiscard]] bool dropping() const { return _dropping; }

    [[nodiscard]] QWidget* targetWidget() const override;
    [[nodiscard]] bool willAccept() const override { return _enabled && !_dropping; }
    void dragMoved(const QPoint& globalPos) override;
    void dragLeft() override;
    QCoro::Task<void> dropped(ClipDragData data, QPoint globalPos) override;

private:
    struct Spot {
        int index;
        std::optional<int> slot;
    };

    [[nodiscard]] std::optional<Spot> spotAt(const QPoint& globalPos) const;
    void showLine(std::optional<Spot> spot);

    // The list while it is one: null once it is gone or is being torn down,
    // when what is left of it is no longer a QAbstractItemView to read.
    [[nodiscard]] QAbstractItemView* list() const;
    QPointer<QObject> _list;
    OnInsert _onInsert;
    QWidget* _line;
    bool _enabled = true;
    std::optional<int> _slot;
    bool _dropping = false;
};
