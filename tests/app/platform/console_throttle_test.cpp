/*
 * Feeds ConsoleThrottle from a virtual clock, so windows pass without waiting, and collects the
 * lines it lets through.
 */
#include "platform/console_throttle.h"

#include "platform/virtual_clock.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(ConsoleThrottle, ALongBurstIsCutAndTheNextWindowSaysHowMuchWasLeftOut)
{
    VirtualClock clock;
    QStringList written;
    ConsoleThrottle throttle(clock, [&](const QString& line) { written.append(line); });

    // A steady trickle below the limit goes through whole.
    for (int i = 0; i < 2 * ConsoleThrottle::kBurstLines; ++i) {
        throttle.print(QStringLiteral("steady %1").arg(i));
        // Each step is two windows divided by the burst limit, so one window sees only about half
        // the lines allowed.
        clock.advanceMs(2 * ConsoleThrottle::kWindowMs / ConsoleThrottle::kBurstLines);
    }
    ASSERT_EQ(written.size(), 2 * ConsoleThrottle::kBurstLines);
    EXPECT_EQ(written.back(), QStringLiteral("steady %1").arg(2 * ConsoleThrottle::kBurstLines - 1));

    // Lets the trickle's window run out, so its lines do not count against the burst.
    clock.advanceMs(ConsoleThrottle::kWindowMs);
    written.clear();
    for (int i = 0; i < ConsoleThrottle::kBurstLines + 70; ++i)
        throttle.print(QStringLiteral("burst %1").arg(i));
    ASSERT_EQ(written.size(), ConsoleThrottle::kBurstLines);
    EXPECT_EQ(written.back(), QStringLiteral("burst %1").arg(ConsoleThrottle::kBurstLines - 1));

    clock.advanceMs(ConsoleThrottle::kWindowMs);
    throttle.print(QStringLiteral("after"));
    // The burst's lines are still in the list, so mid() skips them. The notice comes before the
    // line that follows the pause.
    EXPECT_EQ(written.mid(ConsoleThrottle::kBurstLines),
              (QStringList{QStringLiteral("DebugConsole: 70 lines of a burst left out"), QStringLiteral("after")}));
}

}  // namespace
