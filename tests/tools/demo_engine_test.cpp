#include "demo_engine.h"
#include "synthetic_library.h"

#include "support/engine_link_fixture.h"

#include <set>

namespace {

using DemoEngineTest = EngineLinkFixture;

TEST_F(DemoEngineTest, TheMixIsMadeOfLibrarySongsWithTimedVocalsInEveryLane)
{
    const DemoEngine demo(sim);
    ASSERT_GE(demo.sections().size(), 40U);
    const SyntheticLibrary synthetic(500);
    std::set<std::string> library;
    for (const SyntheticSong& song : synthetic.songs())
        library.insert(song.clipId.toStdString());

    std::set<std::string> songs;
    bool sectionLane = false;
    bool lineLane = false;
    double end = 0;
    for (const DemoMix::Section& section : demo.sections()) {
        SCOPED_TRACE(section.compsegIndex);
        EXPECT_EQ(section.start, end) << "sections follow each other without gaps";
        end = section.start + section.length;
        EXPECT_TRUE(library.contains(section.clipId));
        songs.insert(section.clipId);
        ASSERT_FALSE(section.mainLines.empty());
        EXPECT_TRUE(section.mainLines.front().timed) << "words are timed";
        EXPECT_EQ(section.bpm, DemoEngine::kBpm);
        sectionLane |= !section.sectionLines.empty();
        lineLane |= !section.lineLines.empty();
    }
    EXPECT_GT(songs.size(), 8U);
    EXPECT_TRUE(sectionLane);
    EXPECT_TRUE(lineLane);
}

TEST_F(DemoEngineTest, TheLinkSeesTheWholeMixAndTheEngineFollowsPauseSeekAndPlay)
{
    const DemoEngine demo(sim);
    connectToSim();
    ASSERT_TRUE(driveUntil([&] { return mixStore.segments().size() == DemoEngine::kSectionCount; }, 100));
    ASSERT_TRUE(driveUntil([&] { return mixStore.isPlaying(); }, 100)) << "the engine pushes its state";

    ASSERT_TRUE(service.gestures().sendTransportPause());
    ASSERT_TRUE(driveUntil([&] { return !mixStore.isPlaying(); }, 100)) << "the engine pushes its new state";
    const double frozen = demo.playheadDownbeat();
    settle();
    EXPECT_EQ(demo.playheadDownbeat(), frozen);

    ASSERT_TRUE(service.gestures().sendTransportSeekDownbeat(100.5));
    ASSERT_TRUE(driveUntil([&] { return mixStore.currentDownbeat() == 100.5; }, 100))
        << "a pushed playback report carries the new position";

    ASSERT_TRUE(service.gestures().sendTransportPlay());
    ASSERT_TRUE(driveUntil([&] { return mixStore.isPlaying(); }, 100));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return demo.playheadDownbeat() > 100.5; }));
}

}  // namespace
