/*
 * A callback scheduled at 0 throws and a second one at 1000 must still run: the exception ends
 * with its own callback, leaving one log line and a clock that goes on.
 */
#include "platform/system_clock.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(SystemClock, ATimerCallbackThatThrowsIsLoggedAndStopsThere)
{
    AppLogCapture log;
    SystemClock clock;
    bool laterRan = false;
    clock.schedule(0, [] { throw std::runtime_error("broken"); });
    clock.schedule(1000, [&] { laterRan = true; });

    ASSERT_TRUE(TestSupport::waitUntil([&] { return laterRan; }));
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("[error] [clock] a timer callback failed {\"error\":\"broken\"}")});
}

}  // namespace
