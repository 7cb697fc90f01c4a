/*
 * Checks the start and rebuild requests of a mix against the simulated engine: the order of the
 * members in the frame, the argument that is rejected before sending, and the decoding of replies.
 * Tests that inspect a frame start the request, wait for its outcome and then read what the engine
 * received. Tests that inspect a reply script it for one use and run the request to its end.
 */
#include "services/mix/mix_build_requests.h"

#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <stdexcept>

namespace {

using Frame = EngineSim::Frame;

class MixBuildRequestsTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // The cold open has arrived: what the engine received after it is the tests' own.
        connectPastColdOpen();
    }

    MixBuildRequests requests{service};
};

// Lists the member names in the order the frame holds them, so that a comparison fails on a
// changed order as well as on a missing or extra member.
std::vector<std::string> keysOf(const Frame& frame)
{
    std::vector<std::string> keys;
    for (const auto& item : frame.items())
        keys.push_back(item.key());
    return keys;
}

TEST_F(MixBuildRequestsTest, StartMixSendsTheSeedAfterTheVocalPlaylistsAndNoThemeWhenNoneIsGiven)
{
    sim.reply(QStringLiteral("start_mix"), Frame{{"status", "success"}});
    // Starting without blocking gives waitUntil a bounded wait, so a reply that does not come
    // shows up as a failed assertion.
    const auto outcome = TestSupport::start(
        requests.requestStartMix({QStringLiteral("m")}, {QStringLiteral("v")}, std::nullopt, QStringLiteral("clip-1")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_TRUE(outcome->result->ok());
    const Frame sent = sim.receivedActions(QStringLiteral("start_mix")).front();
    // The theme was std::nullopt, so its key is absent instead of null. request_id and client_seq
    // come last, after the members of the request.
    EXPECT_EQ(keysOf(sent), (std::vector<std::string>{"action", "main_playlists", "vocal_playlists", "seed_clip_id",
                                                      "request_id", "client_seq"}));
    EXPECT_EQ(sent["seed_clip_id"], "clip-1");
}

TEST_F(MixBuildRequestsTest, APlainRebuildGivenASeedThrowsAndSendsNothing)
{
    // The exception leaves the call itself, before a task is there to be awaited. A seed belongs
    // to requestRebuildMixWithSeed, which has its own action name.
    EXPECT_THROW(requests.requestRebuildMix({}, {}, std::nullopt, QStringLiteral("clip-1")), std::invalid_argument);
    // A frame sent by mistake would arrive a little later; without this pause the empty lists
    // below would prove nothing.
    settle();
    // The link's own frames (hello, heartbeats) may still arrive; no rebuild may.
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("rebuild_mix")).empty());
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("rebuild_mix_with_seed")).empty());
    EXPECT_FALSE(log.contains(QStringLiteral("send action=rebuild_mix")));
}

TEST_F(MixBuildRequestsTest, ARebuildWithASeedPutsTheSeedFirst)
{
    sim.reply(QStringLiteral("rebuild_mix_with_seed"), Frame{{"status", "success"}});
    // Both playlist arguments are given as {}, and their keys are sent all the same. The theme is
    // present here, so it takes its place after them.
    const auto outcome = TestSupport::start(
        requests.requestRebuildMixWithSeed(QStringLiteral("clip-2"), {}, {}, QStringLiteral("dusk")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return outcome->done; }));
    const Frame sent = sim.receivedActions(QStringLiteral("rebuild_mix_with_seed")).front();
    EXPECT_EQ(keysOf(sent), (std::vector<std::string>{"action", "seed_clip_id", "main_playlists", "vocal_playlists",
                                                      "theme", "request_id", "client_seq"}));
}

TEST_F(MixBuildRequestsTest, ARefusalCarriesTheSentenceItHasAndASuccessIsDecoded)
{
    // Scripted for a single use, so the three requests for the same action can each meet a
    // different reply.
    sim.replyOnce(QStringLiteral("start_mix"), Frame{{"status", "error"}, {"error", "empty_library"}});
    const EngineResult<MixStartReply> empty = TestSupport::run(requests.requestStartMix({}, {}));
    ASSERT_FALSE(empty.ok());
    EXPECT_TRUE(empty.error().isRefusal());
    EXPECT_EQ(empty.error().sentence(), QStringLiteral("There are no songs to mix yet. Add music or choose playlists first."));

    sim.replyOnce(QStringLiteral("start_mix"), Frame{{"status", "error"}, {"error", "something_new"}});
    const EngineResult<MixStartReply> unknown = TestSupport::run(requests.requestStartMix({}, {}));
    ASSERT_FALSE(unknown.ok());
    EXPECT_TRUE(unknown.error().isRefusal());
    // The refusal still counts as one when its error text is not known; just the sentence is
    // absent, so a caller has to handle std::nullopt.
    EXPECT_EQ(unknown.error().sentence(), std::nullopt) << "the screen words a refusal it has no sentence for";

    // An already running mix is a success with a flag, not a refusal.
    sim.replyOnce(QStringLiteral("start_mix"), Frame{{"status", "success"}, {"already_running", true}});
    const EngineResult<MixStartReply> running = TestSupport::run(requests.requestStartMix({}, {}));
    ASSERT_TRUE(running.ok());
    EXPECT_TRUE(running->alreadyRunning);
}

}  // namespace
