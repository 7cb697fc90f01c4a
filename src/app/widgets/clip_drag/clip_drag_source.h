#pragma once

#include "platform/scheduled_timer.h"
#include "widgets/clip_drag/clip_drag_feedback.h"
#include "widgets/clip_drag/clip_drag_data.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class Clock;
class ClipDragFeedback;
class QWidget;

// Makes a widget (a song row, or a list's viewport whose rows are painted)
// a source of song drags. A mouse or trackpad drag starts once the pointer
// has moved more than 8 px from where it went down; a touch starts after a
// 500 ms hold; a press on a drag handle starts at the first move. While the
// song is carried the feedback card follows the pointer and the session
// hears every move; the release drops it on the target under the pointer.
class ClipDragSource final : public QObject {
    Q_OBJECT

public:
    static constexpr double kMouseSlopPx = 8;
    static constexpr qint64 kTouchHoldMs = 500;

    // The song at a point of the widget, or none where there is none.
    using DataAt = std::function<std::optional<ClipDragData>(const QPoint& localPos)>;
    // Whether a point of the widget is on a drag handle.
    using HandleAt = std::function<bool(const QPoint& localPos)>;

    ClipDragSource(QWidget* widget, DataAt dataAt, Clock& clock);
    ~ClipDragSource() override;

    void setHandleAt(HandleAt handleAt) { _handleAt = std::move(handleAt); }
    void setEnabled(bool enabled);
    [[nodiscard]] bool dragging() const { return _dragging; }
    // The song this source carries, none while it carries nothing.
    [[nodiscard]] std::optional<ClipDragData> carried() const { return _dragging ? _pending : std::nullopt; }

signals:
    // A drag from this source began or ended.
    void carriedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(const QPointF& localPos, const QPoint& globalPos, bool touch);
    bool moveTo(const QPointF& localPos, const QPoint& globalPos);
    bool releaseAt(const QPoint& globalPos);
    void start(const QPoint& globalPos);
    void reset();

    QPointer<QWidget> _widget;
    DataAt _dataAt;
    HandleAt _handleAt;
    ScheduledTimer _hold;
    bool _enabled = true;

    std::optional<ClipDragData> _pending;
    QPointF _downLocal;
    QPoint _downGlobal;
    QPoint _lastGlobal;
    bool _onHandle = false;
    bool _touch = false;
    bool _dragging = false;
    QPointer<ClipDragFeedback> _feedback;
};
