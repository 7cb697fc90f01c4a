/*
 * Checks that the slot runs one verb at a time. A second `run` gives false without calling its
 * action, and an action that throws still frees the slot.
 */
#include "state/inspector_action_slot.h"

#include "platform/virtual_clock.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <QCoroTask>

namespace {

// Stays suspended until the test moves the clock by 50 ms, which keeps the slot taken meanwhile.
QCoro::Task<> finishLater(VirtualClock* clock, bool fail)
{
    co_await clock->sleep(50);
    if (fail)
        throw std::runtime_error("swap refused");
}

TEST(InspectorActionSlotTest, OneVerbAtATimeAndTheSlotIsFreedWhenTheActionFails)
{
    VirtualClock clock;
    InspectorActionSlot slot;
    QCoro::Task<bool> running = slot.run(QStringLiteral("swap"), [&clock] { return finishLater(&clock, true); });
    EXPECT_EQ(slot.runningVerb(), QStringLiteral("swap"));

    bool secondCalled = false;
    EXPECT_FALSE(TestSupport::run(slot.run(QStringLiteral("regenerate"), [&] {
        secondCalled = true;
        return finishLater(&clock, false);
    })));
    EXPECT_FALSE(secondCalled);

    // The action throws here, but the exception waits in `running` until that task is awaited
    // below.
    clock.advanceMs(50);
    EXPECT_EQ(slot.runningVerb(), std::nullopt);
    EXPECT_THROW(TestSupport::run(std::move(running)), std::runtime_error);
}

}  // namespace
