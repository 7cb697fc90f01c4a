/*
 * Checks three separate pieces: the function that sorts a viewport size into a device class, the
 * widget that asks for orientations when that class changes, and the page that offers a retry. The
 * function is called directly, while the widget is resized and reports its requests through a
 * callback. The page gets a coroutine that waits on a shared gate, so the test decides when a
 * retry ends and whether it throws.
 */
#include "widgets/root/orientation_policy.h"
#include "widgets/root/saved_settings_error.h"

#include "support/debug_console_capture.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"
#include "utils/orientation_device_class.h"

#include <QCoroTimer>
#include <QPushButton>
#include <QSizeF>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

TEST(OrientationDeviceClass, TheShortestSideDecidesAndAnUnmeasurableSizeIsAProgrammingError)
{
    // The limit lies at 600 and is inclusive: a shortest side of 599.5 is still a phone despite
    // the width of 1280, and exactly 600 is a tablet.
    EXPECT_EQ(orientationDeviceClassOf(QSizeF(1280, 599.5)), OrientationDeviceClass::phone);
    EXPECT_EQ(orientationDeviceClassOf(QSizeF(600, 2000)), OrientationDeviceClass::tablet);
    for (const QSizeF size : {QSizeF(0, 800), QSizeF(-1, 800), QSizeF(std::numeric_limits<double>::infinity(),
                                                                          std::numeric_limits<double>::infinity())}) {
        try {
            (void)orientationDeviceClassOf(size);
            // Reached only when the call returns normally, so a size that is quietly accepted
            // fails the test.
            ADD_FAILURE() << "no error for " << size.width() << "x" << size.height();
        } catch (const StateError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("orientationDeviceClassOf: invalid viewport size")));
        }
    }
}

TEST(OrientationPolicy, AsksForOrientationsOncePerClassChange)
{
    std::vector<std::vector<DeviceOrientation>> requests;
    OrientationPolicy policy(new QWidget, [&](const std::vector<DeviceOrientation>& list) { requests.push_back(list); });
    policy.resize(1000, 800);
    policy.show();
    QCoreApplication::processEvents();
    // The shortest side goes 800, 700, 500. Only the last step crosses 600, so three sizes give
    // two requests.
    policy.resize(1100, 700);
    QCoreApplication::processEvents();
    policy.resize(1100, 500);
    QCoreApplication::processEvents();

    using O = DeviceOrientation;
    EXPECT_EQ(requests, (std::vector<std::vector<DeviceOrientation>>{{O::portraitUp, O::landscapeLeft, O::landscapeRight},
                                                                     {O::landscapeLeft, O::landscapeRight}}));
    EXPECT_EQ(policy.appliedClass(), OrientationDeviceClass::phone);
}

struct RetryGate {
    bool release = false;
    bool fail = false;
    int runs = 0;
};

// The shared pointer is taken by value so that the gate outlives each suspension. The run is
// counted before the first wait, which lets the test read it straight after a click.
QCoro::Task<> gatedRetry(std::shared_ptr<RetryGate> gate)
{
    ++gate->runs;
    while (!gate->release)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    if (gate->fail)
        throw std::runtime_error("still locked");
}

TEST(SavedSettingsError, RetryIsBusyWhileItRunsAndIdleAgainAfterSuccessOrFailure)
{
    for (const bool fails : {false, true}) {
        DebugConsoleCapture console;
        auto gate = std::make_shared<RetryGate>();
        gate->fail = fails;
        SavedSettingsError page([gate] { return gatedRetry(gate); });
        auto* button = page.findChild<QPushButton*>(SavedSettingsError::kRetryKey);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(page.findChild<QWidget*>(SavedSettingsError::kContentKey), nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Try again"));

        button->click();
        EXPECT_TRUE(page.isBusy());
        EXPECT_EQ(button->text(), QStringLiteral("Reading settings…"));
        EXPECT_FALSE(button->isEnabled());
        // Qt ignores click() on a disabled button, so the count stays at 1.
        button->click();
        EXPECT_EQ(gate->runs, 1) << "a press while a retry runs does nothing";

        gate->release = true;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isBusy(); }));
        EXPECT_EQ(button->text(), QStringLiteral("Try again"));
        EXPECT_TRUE(button->isEnabled());
    }
}

}  // namespace
