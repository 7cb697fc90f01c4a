#pragma once

#include "platform/clock.h"

#include <functional>
#include <map>
#include <utility>

// A clock that moves only when a test says so. Timers fire in due order, each
// with the clock standing at its due time; timers that a callback schedules
// inside the advanced window fire in the same advance.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 wallMs = 1'700'000'000'000, qint64 monotonicUs = 1'000'000'000);

    [[nodiscard]] qint64 wallMs() const override { return _wallUs / 1000; }
    [[nodiscard]] qint64 wallUs() const override { return _wallUs; }
    [[nodiscard]] qint64 monotonicUs() const override { return _monotonicUs; }
    TimerId schedule(qint64 delayUs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    void advanceUs(qint64 deltaUs);
    void advanceMs(qint64 deltaMs) { advanceUs(deltaMs * 1000); }
    // Moves only the wall clock, as a machine that sleeps or whose clock is set.
    void setWallMs(qint64 wallMs) { _wallUs = wallMs * 1000; }
    void setWallUs(qint64 wallUs) { _wallUs = wallUs; }

    [[nodiscard]] std::size_t pendingTimers() const { return _timers.size(); }
    // Microseconds until the next timer is due, or -1 when none is.
    [[nodiscard]] qint64 nextDueInUs() const;

private:
    qint64 _wallUs;
    qint64 _monotonicUs;
    TimerId _nextId = 1;
    // Ordered by (due time, id) so equal due times fire in scheduling order.
    std::map<std::pair<qint64, TimerId>, std::function<void()>> _timers;
};
