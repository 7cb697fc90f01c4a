/*
 * Filters the widget's mouse and touch events into one gesture: `press` stores the song in
 * `_pending`, `start` turns it into a drag, and `releaseAt` or `reset` finishes it. What triggers
 * `start` depends on the press: the first move on a handle, the slop for a mouse, the hold timer
 * for a touch. The session and the feedback card are driven from here, and a cancelled drag ends
 * the session without a drop.
 */
#include "widgets/clip_drag/clip_drag_source.h"

#include "widgets/clip_drag/clip_drag_feedback.h"
#include "widgets/clip_drag/clip_drag_session.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>

ClipDragSource::ClipDragSource(QWidget* widget, DataAt dataAt, Clock& clock)
    : QObject(widget)
    , _widget(widget)
    , _dataAt(std::move(dataAt))
    , _hold(clock)
{
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    widget->installEventFilter(this);
}

ClipDragSource::~ClipDragSource()
{
    // The session outlives this source, so a drag still running here must be ended or the song
    // would stay carried.
    if (_dragging)
        ClipDragSession::instance().end();
    delete _feedback;
}

void ClipDragSource::setEnabled(bool enabled)
{
    _enabled = enabled;
    // Disabling in the middle of a drag cancels it, and the song is not dropped.
    if (!enabled)
        reset();
}

bool ClipDragSource::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != _widget || !_enabled)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const bool touch = mouse->pointingDevice() && mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        return press(mouse->position(), mouse->globalPosition().toPoint(), touch);
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return moveTo(mouse->position(), mouse->globalPosition().toPoint());
    }
    case QEvent::MouseButtonRelease:
        return releaseAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        if (touch->points().isEmpty())
            return false;
        const QEventPoint& point = touch->points().first();
        const QPointF local = point.position();
        const QPoint global = point.globalPosition().toPoint();
        if (event->type() == QEvent::TouchBegin) {
            press(local, global, true);
            return true;  // keep receiving the touch
        }
        // `moveTo` runs for its effect; the touch event is consumed whatever it returns.
        if (event->type() == QEvent::TouchUpdate)
            return moveTo(local, global) || true;
        releaseAt(global);
        return true;
    }
    case QEvent::TouchCancel:
        reset();
        return false;
    default:
        return false;
    }
}

bool ClipDragSource::press(const QPointF& localPos, const QPoint& globalPos, bool touch)
{
    // A new press first clears what an earlier gesture left, including a drag whose release never
    // came.
    reset();
    _pending = _dataAt ? _dataAt(localPos.toPoint()) : std::nullopt;
    if (!_pending)
        return false;
    _downLocal = localPos;
    _downGlobal = globalPos;
    _lastGlobal = globalPos;
    _touch = touch;
    _onHandle = _handleAt && _handleAt(localPos.toPoint());
    if (touch && !_onHandle) {
        // The hold starts the drag at `_lastGlobal`, so the card appears where the finger is now
        // and not where it went down.
        _hold.start(kTouchHoldMs, [this] {
            if (_pending && !_dragging)
                start(_lastGlobal);
        });
    }
    // The press is not consumed, so the widget can still treat it as a click.
    return false;
}

bool ClipDragSource::moveTo(const QPointF& localPos, const QPoint& globalPos)
{
    _lastGlobal = globalPos;
    if (_dragging) {
        if (_feedback)
            _feedback->followPointer(globalPos);
        ClipDragSession::instance().move(globalPos);
        return true;
    }
    if (!_pending)
        return false;
    if (_onHandle) {
        start(globalPos);
        return true;
    }
    if (_touch)
        return false;  // a touch drag waits for its hold
    const QPointF delta = localPos - _downLocal;
    // The distance is a straight line: a move of (6, 6) is about 8.5 px and starts the drag, while
    // (8, 0) is exactly 8 and does not.
    if (std::hypot(delta.x(), delta.y()) > kMouseSlopPx) {
        start(_downGlobal);
        // With `_dragging` now set, this second call takes the first branch and brings the card
        // and the session from the press point to the current one.
        moveTo(localPos, globalPos);
        return true;
    }
    return false;
}

bool ClipDragSource::releaseAt(const QPoint& globalPos)
{
    // Both answers are read before the state is cleared. A press on a handle has its release
    // consumed even when no drag began.
    const bool wasDragging = _dragging;
    const bool swallow = wasDragging || _onHandle;
    _dragging = false;
    _hold.stop();
    _pending.reset();
    _onHandle = false;
    delete _feedback;
    if (wasDragging) {
        // `_dragging` is already false here, so listeners find `carried` empty before the song is
        // dropped.
        emit carriedChanged();
        ClipDragSession::instance().release(globalPos);
    }
    return swallow;
}

void ClipDragSource::start(const QPoint& globalPos)
{
    if (_dragging || !_pending || !_widget)
        return;
    _dragging = true;
    _hold.stop();
    ClipDragSession::instance().begin(*_pending);
    _feedback = new ClipDragFeedback(*_pending, _widget->window());
    _feedback->followPointer(globalPos);
    emit carriedChanged();
}

void ClipDragSource::reset()
{
    _hold.stop();
    _pending.reset();
    _onHandle = false;
    if (_dragging) {
        // Cleared before the session ends, so code that reacts to its `changed` no longer sees
        // this source dragging.
        _dragging = false;
        ClipDragSession::instance().end();
        emit carriedChanged();
    }
    delete _feedback;
}
