/*
 * Steps a PlayheadController by hand to check where it puts the playhead and when it publishes.
 * Playback reports enter the MixStore through MixStoreFeed, and the controller turns the store's
 * state into a shown downbeat when the ticker steps. A report's age is measured on the virtual
 * clock, which the tests leave standing while they step frames.
 */
#include "state/playhead_controller.h"

#include "platform/stepped_frame_ticker.h"
#include "platform/virtual_clock.h"
#include "services/mix/mix_store_feed.h"
#include "state/mix_store.h"
#include "support/parsed_json.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class PlayheadControllerTest : public ::testing::Test {
protected:
    PlayheadControllerTest()
    {
        auto stepped = std::make_unique<SteppedFrameTicker>();
        // Keep the pointer before the move; it is valid only while the controller owns the ticker.
        ticker = stepped.get();
        controller = std::make_unique<PlayheadController>(store, std::move(stepped), clock);
    }

    void report(std::string_view playback, qint64 ageMs, qint64 rttMs)
    {
        const TestSupport::ParsedJson json(playback);
        MixStoreFeed::applyPlaybackReport(store, json.object(), clock.wallMs() - ageMs, rttMs);
    }

    VirtualClock clock;
    MixStore store{clock};
    SteppedFrameTicker* ticker = nullptr;
    std::unique_ptr<PlayheadController> controller;
};

TEST_F(PlayheadControllerTest, TicksFromConstructionAndPublishesOnlyMoves)
{
    EXPECT_TRUE(controller->isTicking());
    QSignalSpy moved(&controller->shownDownbeat(), &ChangeNotifier::changed);
    ticker->stepMs(16);
    EXPECT_EQ(moved.count(), 0) << "stopped at 0 with nothing reported";

    store.setEnginePlaying(true);
    report(R"({"current_downbeat":10,"bpm":120})", 500, 100);
    ticker->stepMs(16);
    // One step goes from 0 straight past the reported 10, as the engine plays and the report is
    // 500 ms old.
    EXPECT_NEAR(controller->shownDownbeat().value(), 10.278, 1e-9);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(PlayheadControllerTest, AnAnswerWithoutPlaybackEasesAStoppedPlayhead)
{
    ticker->stepMs(16);
    report(R"({"current_downbeat":1})", 0, 0);
    ticker->stepMs(18);
    // Stopped, the step covers a tenth of the way from 0 to 1 instead of jumping.
    EXPECT_NEAR(controller->shownDownbeat().value(), 0.1, 1e-9);
}

TEST_F(PlayheadControllerTest, APauseFreezesItAndDisposeStopsTheTicker)
{
    store.setEnginePlaying(true);
    report(R"({"current_downbeat":4,"bpm":120})", 0, 0);
    ticker->stepMs(16);
    store.markPauseRequested();
    // This report comes after the pause request, so its 5 must not move the playhead.
    report(R"({"current_downbeat":5,"bpm":120})", 0, 0);
    ticker->stepMs(16);
    EXPECT_DOUBLE_EQ(controller->shownDownbeat().value(), 4);

    controller->dispose();
    EXPECT_FALSE(controller->isTicking());
}

}  // namespace
