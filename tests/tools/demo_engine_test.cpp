/*
 * Runs the demo engine on the fixture's simulator and checks it from two sides. One test reads the
 * generated mix directly; the other two connect the fixture's link after building the engine, send
 * gestures or account requests, and look at the stores or results that come back.
 */
#include "demo_engine.h"
#include "synthetic_library.h"

#include "services/accounts/engine_device_signin.h"
#include "services/accounts/link_host_session.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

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
    // Section and line lanes may be empty in a single section, so these flags gather over the loop
    // and ask for at least one filled lane of each kind in the mix.
    bool sectionLane = false;
    bool lineLane = false;
    double end = 0;
    for (const DemoMix::Section& section : demo.sections()) {
        SCOPED_TRACE(section.compsegIndex);
        // The end starts at 0, so the first section must start there too; after that each start
        // must equal the previous start plus length exactly.
        EXPECT_EQ(section.start, end) << "sections follow each other without gaps";
        end = section.start + section.length;
        EXPECT_TRUE(library.contains(section.clipId));
        songs.insert(section.clipId);
        // This one is an assert because calling front() on an empty list is undefined.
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
    // The position is read only after the pause has come back through the link; an equal reading
    // after settling shows that the playhead stands still.
    const double frozen = demo.playheadDownbeat();
    settle();
    EXPECT_EQ(demo.playheadDownbeat(), frozen);

    ASSERT_TRUE(service.gestures().sendTransportSeekDownbeat(100.5));
    ASSERT_TRUE(driveUntil([&] { return mixStore.currentDownbeat() == 100.5; }, 100))
        << "a pushed playback report carries the new position";

    ASSERT_TRUE(service.gestures().sendTransportPlay());
    ASSERT_TRUE(driveUntil([&] { return mixStore.isPlaying(); }, 100));
    // The seek was made while paused, so a position above 100.5 shows that play moves on from
    // there.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return demo.playheadDownbeat() > 100.5; }));
}

TEST_F(DemoEngineTest, TheEngineHoldsNoAccountAndAPhoneSignInStaysPending)
{
    const DemoEngine demo(sim);
    connectToSim();
    LinkHostSession session(service, {});
    const HostResult<HostAccountState> state = TestSupport::run(session.status());
    ASSERT_TRUE(state.ok()) << state.error().toString().toStdString();
    EXPECT_EQ(*state, HostAccountState::unclaimed());

    EngineDeviceSignin signin(service);
    const HostResult<DeviceSigninSnapshot> started = TestSupport::run(signin.begin());
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(started->state, DeviceSigninState::pending);
    EXPECT_TRUE(started->userCode.has_value());
    EXPECT_GT(started->expiresIn.count(), 60);
}

}  // namespace
