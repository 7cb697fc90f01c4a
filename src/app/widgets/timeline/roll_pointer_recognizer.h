#pragma once

#include "platform/scheduled_timer.h"

#include <QPointF>
#include <Qt>

#include <deque>
#include <functional>

class Clock;

// Turns one pointer's presses, moves and releases into the timeline's
// gestures: a tap, a secondary (right-button) tap, a long press, or a drag
// along the axis it first moved most on. A drag starts where the pointer
// went down once it moved farther than the platform's drag distance; its
// first update carries the whole way since then, and its end the velocity
// along its axis (least squares over the last 100 ms of samples).
class RollPointerRecognizer final {
public:
    static constexpr qint64 kLongPressMs = 500;
    static constexpr qint64 kVelocityWindowMs = 100;

    struct Handlers {
        std::function<void(QPointF)> tap;
        std::function<void(QPointF)> secondaryTap;
        std::function<void(QPointF)> longPress;
        std::function<void(Qt::Orientation, QPointF start)> dragStart;
        // The move along the drag's axis since the last update (right or down positive).
        std::function<void(Qt::Orientation, double delta)> dragUpdate;
        // The velocity along the axis in px/s.
        std::function<void(Qt::Orientation, double velocity)> dragEnd;
        std::function<void(Qt::Orientation)> dragCancel;
    };

    RollPointerRecognizer(Clock& clock, Handlers handlers);

    void press(QPointF position, Qt::MouseButton button);
    void move(QPointF position);
    void release(QPointF position);
    // The pointer went away (the toolkit took it back): a drag is cancelled.
    void cancel();
    // Forgets the pointer without reporting anything more until the next press.
    void reset();

    [[nodiscard]] bool isDragging() const { return _state == State::dragging; }

private:
    enum class State { idle, pressed, dragging, done };
    struct Sample {
        qint64 us;
        QPointF position;
    };

    void addSample(QPointF position);
    [[nodiscard]] double velocityAlongAxis() const;
    [[nodiscard]] double along(QPointF point) const;

    Clock& _clock;
    Handlers _handlers;
    ScheduledTimer _longPress;
    State _state = State::idle;
    Qt::MouseButton _button = Qt::NoButton;
    Qt::Orientation _axis = Qt::Horizontal;
    QPointF _start;
    QPointF _last;
    std::deque<Sample> _samples;
};
