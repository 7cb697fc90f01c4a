/*
 * Checks a button that flashes on request and runs a coroutine when pressed, along with the shared
 * counter that asks for the flash. Time moves only by hand: a stepped ticker drives the flash and
 * a virtual clock holds the action open. The counter belongs to one instance shared by the tests,
 * so a test can't assume that it starts at zero.
 */
#include "widgets/home_mix/new_mix_button.h"

#include "platform/stepped_frame_ticker.h"
#include "platform/virtual_clock.h"
#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "widgets/mix_banners/new_mix_attention.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <QCoroTask>

namespace {

// The view owns the ticker; `ticker` is only a borrowed pointer for stepping it, valid as long as
// the view lives.
struct Button {
    SteppedFrameTicker* ticker = nullptr;
    std::unique_ptr<NewMixButton> view;
};

Button makeButton(NewMixButton::NewMix onNewMix = {})
{
    auto ticker = std::make_unique<SteppedFrameTicker>();
    Button button;
    // Taken before the move below, which leaves the local pointer null.
    button.ticker = ticker.get();
    button.view = std::make_unique<NewMixButton>(std::move(onNewMix), QStringLiteral("Mix 2"), std::move(ticker));
    return button;
}

TEST(NewMixAttentionTest, RequestsAnswerConsecutiveValuesAndNotifyEachTime)
{
    NewMixAttention& attention = NewMixAttention::instance();
    QSignalSpy notified(&attention, &NewMixAttention::counterChanged);
    const int before = attention.counter();
    EXPECT_EQ(attention.request(), before + 1);
    EXPECT_EQ(attention.request(), before + 2);
    EXPECT_EQ(notified.count(), 2);
    EXPECT_EQ(attention.counter(), before + 2);
}

TEST(NewMixButtonTest, PulsesThreeTimesAsAFunctionOfTheFlashValue)
{
    // Each pulse takes a third of the flash, so 1/6 and 5/6 are peaks, 1/3 is a trough and 1/12 is
    // halfway up the first rise. Below zero the value stays at rest.
    struct Case {
        const char* name;
        double v;
        double pulse;
    };
    for (const Case& row : {Case{"rest", 0.0, 0.0}, Case{"end", 1.0, 0.0}, Case{"first_peak", 1.0 / 6, 1.0},
                            Case{"between_pulses", 1.0 / 3, 0.0}, Case{"rising", 1.0 / 12, 0.5},
                            Case{"last_peak", 5.0 / 6, 1.0}, Case{"below_zero", -0.2, 0.0}}) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(NewMixButton::pulseAt(row.v), row.pulse, 1e-9);
    }
    EXPECT_NEAR(NewMixButton::scaleAt(1.0 / 6), 1.06, 1e-9);
    EXPECT_NEAR(NewMixButton::scaleAt(0), 1.0, 1e-9);
}

TEST(NewMixButtonTest, FlashesOnlyForRequestsMadeAfterItWasBuilt)
{
    // Raises the counter before the button exists, so the button has to measure from the value it
    // finds, not from zero.
    NewMixAttention::instance().request();
    Button button = makeButton();
    EXPECT_EQ(button.view->text(), QStringLiteral("New mix · Mix 2"));
    EXPECT_FALSE(button.view->isFlashing()) << "a request from before the button does not flash it";

    NewMixAttention::instance().request();
    ASSERT_TRUE(button.view->isFlashing());
    // Half of the 1400 ms flash, hence 0.5.
    button.ticker->stepMs(700);
    EXPECT_NEAR(button.view->flashValue(), 0.5, 1e-9);

    NewMixAttention::instance().request();  // within the flash: starts again
    EXPECT_EQ(button.view->flashValue(), 0.0);
    button.ticker->stepMs(700);
    EXPECT_NEAR(button.view->flashValue(), 0.5, 1e-9);
    button.ticker->stepMs(700);
    EXPECT_EQ(button.view->flashValue(), 1.0);
    EXPECT_FALSE(button.view->isFlashing()) << "1400 ms, then at rest";
    EXPECT_EQ(NewMixButton::pulseAt(button.view->flashValue()), 0.0);
}

TEST(NewMixButtonTest, IsBusyWhileItsActionRunsAndLogsAThrowWithoutPassingItOn)
{
    // The log, clock and count are declared before the button and so outlive it; its action holds
    // references to the last two.
    AppLogCapture log;
    VirtualClock clock;
    int calls = 0;
    Button button = makeButton([&]() -> QCoro::Task<> {
        ++calls;
        co_await clock.sleep(10);
        throw std::runtime_error("engine gone");
    });
    button.view->click();
    EXPECT_TRUE(button.view->isBusy());
    EXPECT_FALSE(button.view->isEnabled());
    button.view->click();
    EXPECT_EQ(calls, 1) << "a press while busy does nothing";

    clock.advanceMs(10);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !button.view->isBusy(); }));
    EXPECT_TRUE(button.view->isEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("starting a new mix threw: engine gone")));
}

}  // namespace
