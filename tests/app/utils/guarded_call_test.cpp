/*
 * Checks that an exception from a timer callback or a detached coroutine ends as an error entry in
 * the log and doesn't stop later work. Both run on one virtual clock, which a single advance takes
 * past all three due times.
 */
#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "utils/detached_task.h"
#include "utils/guarded_call.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws only after the sleep, so the failure comes from a resumed coroutine. The clock is held by
// reference and must outlive the task.
QCoro::Task<> failAfter(Clock& clock, qint64 delayMs)
{
    co_await clock.sleep(delayMs);
    throw std::runtime_error("the engine went away");
}

TEST(GuardedCall, WhatATimerCallbackOrADetachedTaskThrowsIsLoggedAndGoesNoFurther)
{
    AppLogCapture log;
    VirtualClock clock;
    int ranAfterwards = 0;
    // schedule counts in microseconds but sleep and advanceMs in milliseconds, so the events fall
    // at 1, 2 and 3 ms.
    clock.schedule(1000 /* us */, guarded(QStringLiteral("ws"), QStringLiteral("the heartbeat"),
                                 [] { throw std::logic_error("no socket"); }));
    clock.schedule(2000 /* us */, [&] { ++ranAfterwards; });
    startDetached(failAfter(clock, 3), QStringLiteral("join"), QStringLiteral("the LAN re-browse"));

    clock.advanceMs(3);
    // Waits for the entry instead of assuming the task has finished when advanceMs returns.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return log.contains(QStringLiteral("the LAN re-browse failed")); }));

    EXPECT_EQ(ranAfterwards, 1) << "the clock went on after the callback threw";
    EXPECT_TRUE(log.contains(QStringLiteral(R"([error] [ws] the heartbeat failed {"error":"no socket"})")));
    EXPECT_TRUE(log.contains(QStringLiteral(R"([error] [join] the LAN re-browse failed {"error":"the engine went away"})")));
}

}  // namespace
