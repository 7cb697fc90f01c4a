/*
 * Turns the timers of `schedule` into something a coroutine can await: `sleep` suspends its
 * caller, and the timer's callback resumes it.
 */
#include "platform/clock.h"

#include "platform/system_clock.h"
#include <QCoroTask>

namespace {

struct SleepAwaiter {
    Clock& clock;
    qint64 delayUs;

    // A delay of zero or less goes on at once, without a timer.
    bool await_ready() const noexcept { return delayUs <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) { clock.schedule(delayUs, [waiting] { waiting.resume(); }); }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> Clock::sleep(qint64 delayMs)
{
    co_await SleepAwaiter{*this, delayMs * 1000};
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
