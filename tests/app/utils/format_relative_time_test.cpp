/*
 * Checks the "how long ago" text, first against a fixed now and then through the overload that
 * reads a clock. Neither test uses the real time, so the results don't depend on when they run.
 */
#include "utils/format_relative_time.h"

#include "platform/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatRelativeTime, CountsWholeUnitsAndCallsTheFutureJustNow)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    struct Case {
        const char* name;
        std::optional<qint64> agoSeconds;
        const char* text;
    };
    // Units are cut down, not rounded: 3599 s is still 59 min, and 47 h is 1 d because the second
    // day isn't complete.
    const Case cases[] = {
        {"no time", std::nullopt, ""},
        {"under a minute", 59, "just now"},
        {"a little in the future", -30, "just now"},
        {"five minutes", 5 * 60, "5 min ago"},
        {"59 min 59 s", 59 * 60 + 59, "59 min ago"},
        {"60 min", 60 * 60, "1 h ago"},
        {"23 h 59 min", 23 * 3600 + 59 * 60, "23 h ago"},
        {"24 h", 24 * 3600, "1 d ago"},
        {"47 h", 47 * 3600, "1 d ago"},
        {"49 h", 49 * 3600, "2 d ago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offset is subtracted, so -30 lands 30 s after now. A missing offset stays a missing
        // time, which must give empty text.
        const std::optional<QDateTime> time =
            c.agoSeconds ? std::optional<QDateTime>(now.addSecs(-*c.agoSeconds)) : std::nullopt;
        EXPECT_EQ(formatRelativeTime(time, now).toStdString(), c.text);
    }
}

TEST(FormatRelativeTime, ReadsTheWallTimeOfTheClock)
{
    VirtualClock clock;
    const QDateTime then = QDateTime::fromMSecsSinceEpoch(clock.wallMs());
    clock.advanceMs(2 * 3600 * 1000);
    EXPECT_EQ(formatRelativeTime(then, clock).toStdString(), "2 h ago");
}

}  // namespace
