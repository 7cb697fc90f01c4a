/*
 * Simulates time with an ordered map of timers: advancing walks from one due time to the next,
 * moves both clocks there and runs the callback. Advancing again is what makes later timers fire.
 */
#include "platform/virtual_clock.h"

#include <QCoreApplication>

VirtualClock::VirtualClock(qint64 wallMs, qint64 monotonicUs)
    : _wallUs(wallMs * 1000)
    , _monotonicUs(monotonicUs)
{
}

Clock::TimerId VirtualClock::schedule(qint64 delayUs, std::function<void()> callback)
{
    const TimerId id = _nextId++;
    // A negative delay counts as due now, yet still waits for the next advance, even one of 0.
    _timers.emplace(std::make_pair(_monotonicUs + std::max<qint64>(0, delayUs), id), std::move(callback));
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = _timers.begin(); it != _timers.end(); ++it) {
        if (it->first.second == id) {
            _timers.erase(it);
            return;
        }
    }
}

qint64 VirtualClock::nextDueInUs() const
{
    if (_timers.empty())
        return -1;
    return std::max<qint64>(0, _timers.begin()->first.first - _monotonicUs);
}

void VirtualClock::advanceUs(qint64 deltaUs)
{
    const qint64 target = _monotonicUs + std::max<qint64>(0, deltaUs);
    while (!_timers.empty() && _timers.begin()->first.first <= target) {
        // Taken out before it runs, so the callback may schedule or cancel timers freely.
        auto node = _timers.extract(_timers.begin());
        const qint64 step = node.key().first - _monotonicUs;
        if (step > 0) {
            _monotonicUs += step;
            _wallUs += step;
        }
        node.mapped()();
        // Work that the callback posted (queued signals, resumed futures) runs at this instant.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
    // Adds just the remainder, so a wall time set by a callback is kept. Advancing 500 with a
    // timer due at 300 adds 300, then 200.
    _wallUs += target - _monotonicUs;
    _monotonicUs = target;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
