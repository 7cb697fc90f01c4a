#pragma once

#include "widgets/clip_drag/clip_drag_data.h"

#include <QObject>
#include <QPoint>

#include <optional>
#include <vector>

class ClipDropTarget;

// The one song drag of the process: what is carried and where the pointer
// is. It notifies on every change (every pointer move too), so that
// auto-scrolling lists and drop targets follow the pointer. Drags are our
// own in-process layer: sources call `begin`, `move` and `release`, and the
// session hands the song to the target under the pointer.
class ClipDragSession final : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] static ClipDragSession& instance();

    [[nodiscard]] const std::optional<ClipDragData>& data() const { return _data; }
    [[nodiscard]] const std::optional<QPoint>& pointer() const { return _pointer; }

    void begin(ClipDragData data);
    void move(const QPoint& globalPos);
    void end();
    // Drops the carried song on the target under `globalPos`, if it takes it, then ends.
    void release(const QPoint& globalPos);

    void addTarget(ClipDropTarget* target);
    void removeTarget(ClipDropTarget* target);
    // The innermost visible target under `globalPos` that takes songs now, or null.
    [[nodiscard]] ClipDropTarget* targetAt(const QPoint& globalPos) const;

signals:
    void changed();

private:
    ClipDragSession() = default;
    void hoverTo(ClipDropTarget* target, const QPoint& globalPos);

    std::optional<ClipDragData> _data;
    std::optional<QPoint> _pointer;
    std::vector<ClipDropTarget*> _targets;
    ClipDropTarget* _hovered = nullptr;
};
