/*
 * Drives a frame callback from a Qt animation without an end, which the ticker owns, starts and
 * stops.
 */
#include "platform/animation_frame_ticker.h"

#include <QAbstractAnimation>

class AnimationFrameTicker::Animation final : public QAbstractAnimation {
public:
    Callback onFrame;

    // Never ends: the animation runs until it is stopped.
    [[nodiscard]] int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTimeMs) override
    {
        // Milliseconds become microseconds. Widening first matters: an int product would overflow
        // after 2,147,483 ms, about 36 minutes.
        if (onFrame)
            onFrame(qint64(currentTimeMs) * 1000);
    }
};

AnimationFrameTicker::AnimationFrameTicker()
    : _animation(std::make_unique<Animation>())
{
}

AnimationFrameTicker::~AnimationFrameTicker()
{
    _animation->stop();
}

void AnimationFrameTicker::start(Callback onFrame)
{
    // Starting a running animation does nothing, so without this stop a second call would carry on
    // from the old time.
    _animation->stop();
    _animation->onFrame = std::move(onFrame);
    _animation->start();
}

void AnimationFrameTicker::stop()
{
    _animation->stop();
}

bool AnimationFrameTicker::isRunning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}
