/*
 * Runs a callback on a `Clock`, once or repeatedly. Both starts call `stop`, which cancels the
 * pending run and advances the generation, and then `arm`, which schedules a run bound to the
 * current generation.
 */
#include "platform/scheduled_timer.h"

ScheduledTimer::ScheduledTimer(Clock& clock)
    : _clock(clock)
{
}

ScheduledTimer::~ScheduledTimer()
{
    stop();
}

void ScheduledTimer::start(qint64 delayMs, std::function<void()> callback)
{
    stop();
    _delayUs = delayMs * 1000;
    _repeating = false;
    _callback = std::move(callback);
    arm();
}

void ScheduledTimer::startRepeating(qint64 intervalMs, std::function<void()> callback)
{
    stop();
    _delayUs = intervalMs * 1000;
    _repeating = true;
    _callback = std::move(callback);
    arm();
}

void ScheduledTimer::stop()
{
    if (_id != 0)
        _clock.cancel(_id);
    _id = 0;
    ++_generation;
}

void ScheduledTimer::arm()
{
    const quint64 generation = _generation;
    _id = _clock.schedule(_delayUs, [this, generation] {
        if (generation != _generation)
            return;
        _id = 0;
        // The callback may stop, restart or destroy this timer: copy before calling.
        const auto callback = _callback;
        // Armed before the callback runs, so a `stop` inside the callback cancels the next run
        // too.
        if (_repeating)
            arm();
        callback();
    });
}
