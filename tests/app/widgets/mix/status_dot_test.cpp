/*
 * Checks the dot's colour, label and place for a given connection status, and the curve of its
 * pulse. A status set in the store starts or stops the pulse. A stepped ticker supplies the
 * frames, so animation time moves by exact amounts before the opacity is read.
 */
#include "widgets/mix/status_dot.h"

#include "platform/stepped_frame_ticker.h"
#include "state/mix_store.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    const char* status;
    QRgb color;
    const char* label;
    bool pulses;
};

class StatusDotTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusDotTest, ShowsTheStatusColourAndLabelAndPulsesOnlyWhileReconnecting)
{
    MixStore store;
    auto ticker = std::make_unique<SteppedFrameTicker>();
    // The dot takes ownership of the ticker, so the reference has to be taken before the move; it
    // stays usable while the dot holds the ticker.
    SteppedFrameTicker& frames = *ticker;
    StatusDot dot(store, std::move(ticker));

    store.setWsStatus(QString::fromUtf8(GetParam().status));
    EXPECT_EQ(StatusDot::lookFor(store.wsStatus()).color, GetParam().color);
    EXPECT_EQ(dot.toolTip(), QString::fromUtf8(GetParam().label));
    EXPECT_EQ(dot.accessibleName(), QString::fromUtf8(GetParam().label));
    EXPECT_EQ(dot.isPulsing(), GetParam().pulses);
    EXPECT_EQ(dot.pos(), QPoint(12, 12));
    EXPECT_EQ(dot.size(), QSize(16, 16));

    // 600 ms is the bottom of the pulse, so a pulsing dot reads 0.3 and a still one 1.0.
    frames.stepMs(600);
    EXPECT_DOUBLE_EQ(dot.opacity(), GetParam().pulses ? 0.3 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, StatusDotTest,
                         ::testing::Values(StatusCase{"connected", 0xFF4CAF50, "Connected", false},
                                           StatusCase{"reconnecting", 0xFFFFC107, "Reconnecting…", true},
                                           StatusCase{"disconnected", 0xFFF44336, "Not connected", false},
                                           StatusCase{"handshaking", 0xFFF44336, "Not connected", false}));

TEST(StatusDotPulse, GoesDownInSixHundredMillisecondsAndBackAndStopsAtFullOpacity)
{
    EXPECT_DOUBLE_EQ(StatusDot::pulseOpacity(0), 1.0);
    // Half of the way from 1.0 down to 0.3 is 0.65.
    EXPECT_NEAR(StatusDot::pulseOpacity(300), 0.65, 1e-3);  // the curve is symmetric about its middle
    EXPECT_DOUBLE_EQ(StatusDot::pulseOpacity(600), 0.3);
    EXPECT_NEAR(StatusDot::pulseOpacity(900), 0.65, 1e-3);
    EXPECT_DOUBLE_EQ(StatusDot::pulseOpacity(1200), 1.0);
    EXPECT_LT(StatusDot::pulseOpacity(100), StatusDot::pulseOpacity(50)) << "it falls on the way down";
    EXPECT_GT(StatusDot::pulseOpacity(700), StatusDot::pulseOpacity(650)) << "and rises on the way back";

    MixStore store;
    auto ticker = std::make_unique<SteppedFrameTicker>();
    SteppedFrameTicker& frames = *ticker;
    StatusDot dot(store, std::move(ticker));
    store.setWsStatus(MixStore::kStatusReconnecting);
    // At 450 ms the dot is partly faded, so connecting has to restore full opacity and not just
    // stop the pulse where it is.
    frames.stepMs(450);
    EXPECT_LT(dot.opacity(), 1.0);
    store.setWsStatus(MixStore::kStatusConnected);
    EXPECT_FALSE(dot.isPulsing());
    EXPECT_DOUBLE_EQ(dot.opacity(), 1.0);
}

}  // namespace
