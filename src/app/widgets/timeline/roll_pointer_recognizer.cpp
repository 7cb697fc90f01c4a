/*
 * Runs a small state machine over one pointer and reports what it recognises through handlers.
 * press() starts afresh and arms the long-press timer; move() waits for the pointer to leave the
 * drag distance, then locks an axis and reports steps along it. release() sends its own position
 * through move() first, then ends the drag or reports a tap. A change of state is made before the
 * handler that reports it runs, so a handler may call reset() and the code after it sees the new
 * state. Samples gathered on the way feed the velocity given at the end.
 */
#include "widgets/timeline/roll_pointer_recognizer.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

namespace {

double dragDistance()
{
    return QGuiApplication::styleHints()->startDragDistance();
}

}  // namespace

RollPointerRecognizer::RollPointerRecognizer(Clock& clock, Handlers handlers)
    : _clock(clock)
    , _handlers(std::move(handlers))
    , _longPress(clock)
{
}

void RollPointerRecognizer::press(QPointF position, Qt::MouseButton button)
{
    reset();
    _state = State::pressed;
    _button = button;
    _start = position;
    _last = position;
    addSample(position);
    if (button == Qt::LeftButton) {
        _longPress.start(kLongPressMs, [this] {
            if (_state != State::pressed)
                return;
            // In this state later moves report nothing, and the release only returns to idle
            // instead of adding a tap.
            _state = State::done;
            if (_handlers.longPress)
                _handlers.longPress(_start);
        });
    }
}

void RollPointerRecognizer::move(QPointF position)
{
    if (_state == State::pressed) {
        const QPointF moved = position - _start;
        // The distance must be exceeded, not just reached: with a limit of 10, a move of (6, 8) is
        // still a press and (8, 8), about 11.3, starts a drag. Returning here leaves _last at the
        // press point, which is what makes the first update cover the whole way.
        if (std::hypot(moved.x(), moved.y()) <= dragDistance())
            return;
        _longPress.stop();
        // Other buttons do not drag; moving too far also gives up the secondary tap.
        if (_button != Qt::LeftButton) {
            _state = State::done;
            return;
        }
        _state = State::dragging;
        _axis = std::abs(moved.x()) >= std::abs(moved.y()) ? Qt::Horizontal : Qt::Vertical;
        if (_handlers.dragStart)
            _handlers.dragStart(_axis, _start);
        // The dragStart handler may have called reset() or cancel(), and then no update may
        // follow.
        if (_state != State::dragging)
            return;
    }
    if (_state != State::dragging)
        return;
    addSample(position);
    const double delta = along(position) - along(_last);
    _last = position;
    if (delta != 0 && _handlers.dragUpdate)
        _handlers.dragUpdate(_axis, delta);
}

void RollPointerRecognizer::release(QPointF position)
{
    const State state = _state;
    // Handles travel since the last move event, so a release far from the press can still start a
    // drag and deliver its update before the end.
    move(position);
    _longPress.stop();
    if (_state == State::dragging) {
        const double velocity = velocityAlongAxis();
        _state = State::idle;
        if (_handlers.dragEnd)
            _handlers.dragEnd(_axis, velocity);
        return;
    }
    if (state == State::pressed && _state == State::pressed) {
        const Qt::MouseButton button = _button;
        _state = State::idle;
        if (button == Qt::LeftButton && _handlers.tap)
            _handlers.tap(_start);
        else if (button == Qt::RightButton && _handlers.secondaryTap)
            _handlers.secondaryTap(_start);
        return;
    }
    _state = State::idle;
}

void RollPointerRecognizer::cancel()
{
    const bool dragging = _state == State::dragging;
    // reset() leaves _axis alone, so dragCancel still gets the axis of the drag that was dropped.
    reset();
    if (dragging && _handlers.dragCancel)
        _handlers.dragCancel(_axis);
}

void RollPointerRecognizer::reset()
{
    _longPress.stop();
    _state = State::idle;
    _samples.clear();
}

void RollPointerRecognizer::addSample(QPointF position)
{
    const qint64 now = _clock.monotonicUs();
    _samples.push_back({now, position});
    // Two samples stay however old they are. velocityAlongAxis() applies the window again, so a
    // pause longer than 100 ms before the release leaves it one sample and a velocity of 0.
    while (_samples.size() > 2 && now - _samples.front().us > kVelocityWindowMs * 1000)
        _samples.pop_front();
}

double RollPointerRecognizer::velocityAlongAxis() const
{
    const qint64 newest = _samples.empty() ? 0 : _samples.back().us;
    double n = 0, sumT = 0, sumX = 0, sumTT = 0, sumTX = 0;
    for (const Sample& sample : _samples) {
        if (newest - sample.us > kVelocityWindowMs * 1000)
            continue;
        const double t = double(sample.us - newest) / 1e6;
        const double x = along(sample.position);
        n += 1;
        sumT += t;
        sumX += x;
        sumTT += t * t;
        sumTX += t * x;
    }
    // Slope of the least-squares line through (t, x). For x = 0 at t = -0.1 and x = 50 at t = 0,
    // this is 2 * 0.01 - 0.01 = 0.01 and the numerator is 0.1 * 50 = 5, giving 500 px/s. It is 0
    // when the samples share one time, hence the guard before the division.
    const double denominator = n * sumTT - sumT * sumT;
    if (n < 2 || denominator <= 0)
        return 0;
    return (n * sumTX - sumT * sumX) / denominator;
}

double RollPointerRecognizer::along(QPointF point) const
{
    return _axis == Qt::Horizontal ? point.x() : point.y();
}
