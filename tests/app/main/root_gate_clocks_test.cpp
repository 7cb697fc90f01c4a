/*
 * Runs the connect, drop-grace, worker-stall and hourly update timers of one RootGateClocks
 * against a VirtualClock, so hours pass without waiting. Each test arms an address or feeds in a
 * status, moves the clock to one millisecond short of a limit, and then onto it, which pins the
 * limit exactly. All later readings depend on the order of those calls, because a timer counts
 * from the call that started it and not from the start of the test.
 */
#include "main/root_gate_clocks.h"
#include "platform/virtual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kConnected = QStringLiteral("connected");
const QString kReconnecting = QStringLiteral("reconnecting");

class RootGateClocksTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the clock comes before the clocks constructed
    // from it, and it is destroyed after them.
    VirtualClock clock;
    RootGateClocks clocks{clock};
};

TEST_F(RootGateClocksTest, ConnectClockWaitsLongerForAnEngineOnThisComputer)
{
    struct Case {
        const char* address;
        qint64 timeoutMs;
    };
    for (const Case c : {Case{"192.168.1.20:6789", 8'000}, Case{"localhost:6789", 180'000},
                         Case{"127.0.0.1:6789", 180'000}, Case{"[::1]:6789", 180'000}}) {
        SCOPED_TRACE(c.address);
        int dials = 0;
        // The same clocks are armed again for each address, so arming must also clear the hint and
        // the time-out left by the previous case. The dial callback runs inside arm itself, once.
        clocks.arm(QString::fromUtf8(c.address), [&dials] { ++dials; });
        EXPECT_EQ(dials, 1);
        EXPECT_EQ(clocks.targetAddress(), QString::fromUtf8(c.address));
        clock.advanceMs(3'999);
        EXPECT_FALSE(clocks.localEngineHint());
        clock.advanceMs(1);
        EXPECT_TRUE(clocks.localEngineHint());
        // 4,000 ms have already passed, so the remote case moves on by 3,999 to 7,999 and the
        // loopback cases by 175,999 to 179,999.
        clock.advanceMs(c.timeoutMs - 4'000 - 1);
        EXPECT_FALSE(clocks.connectTimedOut());
        clock.advanceMs(1);
        EXPECT_TRUE(clocks.connectTimedOut());
    }
}

TEST_F(RootGateClocksTest, AConnectionStopsTheConnectClockAndClearsATimeOut)
{
    clocks.arm(QStringLiteral("192.168.1.20:6789"));
    clocks.applyConnectionStatus(kConnected);
    // Far beyond the 8 seconds a remote address gets, so a connect clock still running would have
    // fired.
    clock.advanceMs(60'000);
    EXPECT_FALSE(clocks.connectTimedOut());
    EXPECT_TRUE(clocks.hasConnected());

    clocks.arm(QStringLiteral("192.168.1.21:6789"));
    EXPECT_FALSE(clocks.hasConnected());
    clock.advanceMs(8'000);
    ASSERT_TRUE(clocks.connectTimedOut());
    clocks.applyConnectionStatus(kConnected);
    EXPECT_FALSE(clocks.connectTimedOut());
}

TEST_F(RootGateClocksTest, DropGraceRunsOutAfterTwoMinutesAndAReconnectionCancelsIt)
{
    clocks.arm(QStringLiteral("localhost:6789"));
    clocks.applyConnectionStatus(kReconnecting);
    clock.advanceMs(200'000);
    EXPECT_FALSE(clocks.dropGraceExpired()) << "no grace before a first connection";

    clocks.applyConnectionStatus(kConnected);
    clocks.applyConnectionStatus(kReconnecting);
    clock.advanceMs(119'000);
    clocks.applyConnectionStatus(kReconnecting);  // a repeated drop does not restart the grace
    // 119,000 + 999 is 119,999 ms after the first drop. Had the repeated report restarted the
    // grace, the next millisecond would not end it.
    clock.advanceMs(999);
    EXPECT_FALSE(clocks.dropGraceExpired());
    clock.advanceMs(1);
    EXPECT_TRUE(clocks.dropGraceExpired());

    clocks.applyConnectionStatus(kConnected);
    EXPECT_FALSE(clocks.dropGraceExpired());
    clocks.applyConnectionStatus(kReconnecting);
    clock.advanceMs(60'000);
    clocks.applyConnectionStatus(kConnected);
    // The cancelled grace had 60 seconds left, so this would show it firing if the connection had
    // merely hidden it.
    clock.advanceMs(120'000);
    EXPECT_FALSE(clocks.dropGraceExpired());
}

TEST_F(RootGateClocksTest, AWorkerStartingForFourMinutesIsStalledUntilItIsNotStarting)
{
    EngineStartupStatus starting;
    starting.workerStarting = true;
    clocks.applyEngineStartup(starting);
    clock.advanceMs(200'000);
    starting.observations = 3;
    clocks.applyEngineStartup(starting);  // still the first stall clock
    clock.advanceMs(39'999);
    EXPECT_FALSE(clocks.workerStalled());
    clock.advanceMs(1);
    EXPECT_TRUE(clocks.workerStalled());

    // A status that no longer says the worker is starting ends the stall, and the next start
    // counts its 240,000 ms from zero.
    clocks.applyEngineStartup(EngineStartupStatus{});
    EXPECT_FALSE(clocks.workerStalled());
    clocks.applyEngineStartup(starting);
    clock.advanceMs(239'999);
    EXPECT_FALSE(clocks.workerStalled());
}

TEST_F(RootGateClocksTest, UpdateCheckRunsEveryHour)
{
    int checks = 0;
    clocks.startUpdateNudge([&checks] { ++checks; });
    clock.advanceMs(3'599'999);
    EXPECT_EQ(checks, 0);
    clock.advanceMs(1);
    EXPECT_EQ(checks, 1);
    clock.advanceMs(3'600'000);
    EXPECT_EQ(checks, 2);
}

TEST_F(RootGateClocksTest, ASupersedingAddressReArmsWithoutDialling)
{
    clocks.arm(QStringLiteral("192.168.1.20:6789"));
    clocks.applyConnectionStatus(kConnected);
    QSignalSpy changes(&clocks, &RootGateClocks::changed);
    // Adopting the address already in use changes nothing and emits nothing, so the existing
    // connection is kept. Only a different address resets it and starts the connect clock.
    clocks.adoptSupersededAddress(QStringLiteral("192.168.1.20:6789"));
    EXPECT_EQ(changes.count(), 0);

    clocks.adoptSupersededAddress(QStringLiteral("192.168.1.30:6789"));
    EXPECT_EQ(clocks.targetAddress(), QStringLiteral("192.168.1.30:6789"));
    EXPECT_FALSE(clocks.hasConnected());
    EXPECT_TRUE(clocks.isConnectClockRunning());
}

}  // namespace
