#pragma once

#include <QCoroFwd>
#include <QtGlobal>

#include <coroutine>
#include <functional>

// Time and timers of the application. Production runs on the system clock and
// the event loop's timers; tests drive a `VirtualClock`, so a rule measured
// in days runs in microseconds of real time.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    [[nodiscard]] virtual qint64 wallMs() const = 0;       // milliseconds since the epoch
    // Microseconds since the epoch, for time stamps and rules measured to the microsecond.
    [[nodiscard]] virtual qint64 wallUs() const { return wallMs() * 1000; }
    [[nodiscard]] virtual qint64 monotonicUs() const = 0;  // never goes back
    [[nodiscard]] qint64 monotonicMs() const { return monotonicUs() / 1000; }

    // Runs `callback` once after `delayUs` on the event loop; 0 is never returned.
    virtual TimerId schedule(qint64 delayUs, std::function<void()> callback) = 0;
    // Cancelling an id that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;

    // Resumes the awaiting coroutine after `delayMs` on this clock.
    QCoro::Task<void> sleep(qint64 delayMs);

    // The process-wide clock that services use unless they are given another.
    static Clock& system();
};
