/*
 * Checks that a callback wrapped by loggingFailure receives its arguments unchanged, and that an
 * exception it throws ends as one log line instead of reaching the clock that runs it.
 */
#include "utils/logged_failure.h"

#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(LoggingFailure, ATimerCallbackThatThrowsIsLoggedAndTheClockGoesOn)
{
    AppLogCapture log;
    VirtualClock clock;
    QString handedOn;
    int ranAfterwards = 0;
    auto slot = loggingFailure(QStringLiteral("ws"), QStringLiteral("an inbound frame"),
                               [&](const QString& text) { handedOn = text; });
    // Due at 1 ms, ahead of the counter at 2 ms, so the counter shows that the clock went on after
    // the throw. advanceMs(2) covers both.
    clock.schedule(1'000 /* us */, loggingFailure(QStringLiteral("ws"), QStringLiteral("the heartbeat"),
                                                  [] { throw std::logic_error("no socket"); }));
    clock.schedule(2'000 /* us */, [&] { ++ranAfterwards; });

    slot(QStringLiteral("{}"));
    clock.advanceMs(2);

    EXPECT_EQ(handedOn, QStringLiteral("{}"));
    EXPECT_EQ(ranAfterwards, 1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(R"([error] [ws] the heartbeat failed {"error":"no socket"})")});
}

}  // namespace
