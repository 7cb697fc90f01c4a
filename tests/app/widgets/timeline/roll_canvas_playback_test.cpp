/*
 * Feeds the mounted timeline a run of engine playback reports and counts how often the canvas
 * builds its display list in response. A report set on the simulated engine goes out with the next
 * heartbeat answer, lands in the mix store, and reaches the canvas from there and through the
 * playhead controller. Each test attaches its signal spies after the mix is loaded, so builds
 * caused by the loading don't enter the counts.
 */
#include "widgets/timeline/roll_canvas.h"

#include "platform/stepped_frame_ticker.h"
#include "services/engine_link/engine_heartbeat.h"
#include "state/playhead_controller.h"
#include "state/roll_viewport_store.h"
#include "support/demo_mix_loader.h"
#include "support/engine_link_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::loadSections;
using TestSupport::plainSection;

// The timeline as the shell mounts it, fed by playback reports that the test
// engine sends in answer to the link's heartbeats.
class RollCanvasPlaybackTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        auto stepped = std::make_unique<SteppedFrameTicker>();
        // The controller takes ownership in the next line, so this raw pointer is valid only while
        // `playhead` lives.
        ticker = stepped.get();
        playhead = std::make_unique<PlayheadController>(mixStore, std::move(stepped), clock);
        canvas = std::make_unique<RollCanvas>(mixStore, viewport, playhead->shownDownbeat());
        canvas->resize(1000, 416);
    }

    void TearDown() override
    {
        // The canvas was built on the controller's shown downbeat, so it must go before the
        // controller is disposed of.
        canvas.reset();
        playhead->dispose();
    }

    // The engine answers the next heartbeat with `playback`; false when the answer did not come.
    [[nodiscard]] bool reportPlayback(const EngineSim::Frame& playback)
    {
        sim.reply(QStringLiteral("get_playback_state"), {{"status", "success"}, {"playback", playback}});
        return advanceAnsweringBeats(EngineHeartbeat::kIntervalMs);
    }

    // A missing tile gives -1, which no expected opacity equals, so the comparison fails instead
    // of dereferencing null.
    [[nodiscard]] double bandOpacity(const QString& key) const
    {
        const RollDisplayItem* tile = canvas->displayList().find(key);
        return tile ? tile->opacity : -1;
    }

    RollViewportStore viewport;
    SteppedFrameTicker* ticker = nullptr;
    std::unique_ptr<PlayheadController> playhead;
    std::unique_ptr<RollCanvas> canvas;
};

TEST_F(RollCanvasPlaybackTest, PlaybackReportsMoveThePlayheadAndBuildNothing)
{
    connectPastColdOpen();
    // The opener has alternatives and lasts 16 downbeats; the last report, at 1 + 39 * 0.05 =
    // 2.95, is still inside it, so no report passes it.
    DemoMix::Section opener = plainSection(0, 16, 0, "opener");
    opener.secondaryMains = {"other-opener"};
    opener.sectionLines = {{"voice", "oh oh", 0.5, 6, std::nullopt, std::nullopt, true}};
    loadSections(mixStore, {opener, plainSection(16, 16, 1, "second")});
    QSignalSpy builds(canvas.get(), &RollCanvas::displayListBuilt);
    QSignalSpy contentChanges(&mixStore, &MixStore::contentChanged);
    const double shownBefore = playhead->shownDownbeat().value();

    for (int report = 0; report < 40; ++report) {
        ASSERT_TRUE(reportPlayback({{"current_downbeat", 1 + report * 0.05}, {"active_lane_id", "main"}, {"bpm", 124}}))
            << "report " << report;
        for (int frame = 0; frame < 4; ++frame)
            ticker->stepMs(16);
    }

    EXPECT_EQ(mixStore.currentDownbeat(), 1 + 39 * 0.05);
    // Only the stepped frames between reports are bounded here: the store must hold the last
    // report exactly, the shown position just has to have advanced by more than one downbeat.
    EXPECT_GT(playhead->shownDownbeat().value(), shownBefore + 1);
    EXPECT_EQ(builds.count(), 0);
    EXPECT_EQ(contentChanges.count(), 0);
}

TEST_F(RollCanvasPlaybackTest, AReportThatSwitchesTheLaneOrPassesASectionWithAlternativesBuildsAgain)
{
    connectPastColdOpen();
    DemoMix::Section opener = plainSection(0, 4, 0, "opener");
    opener.secondaryMains = {"other-opener"};
    loadSections(mixStore, {opener, plainSection(4, 16, 1, "second")});
    const QString tile = QStringLiteral("sm:0:0@0.0");
    ASSERT_EQ(bandOpacity(tile), 1);
    QSignalSpy builds(canvas.get(), &RollCanvas::displayListBuilt);

    ASSERT_TRUE(reportPlayback({{"current_downbeat", 3.5}, {"active_lane_id", "main"}}));
    EXPECT_EQ(builds.count(), 0);

    // The opener covers 0 to 4, so a report at exactly its end already counts as past it.
    ASSERT_TRUE(reportPlayback({{"current_downbeat", 4}, {"active_lane_id", "main"}}));
    EXPECT_EQ(builds.count(), 1);
    EXPECT_EQ(bandOpacity(tile), 0.2) << "the opener's alternatives lie behind the playhead";

    // 4.5 lies in the same section as 4, which leaves the lane switch as the cause of the second
    // build.
    ASSERT_TRUE(reportPlayback({{"current_downbeat", 4.5}, {"active_lane_id", "section"}}));
    EXPECT_EQ(builds.count(), 2);
    EXPECT_EQ(canvas->displayList().find(QStringLiteral("lane_row_section"))->borderWidth, 2);
}

}  // namespace
