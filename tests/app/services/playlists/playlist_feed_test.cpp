/*
 * Joins the mix status poller to the playlist store through the feed and checks which poll answers
 * the store takes. The simulated engine keeps each status request in `held` until the test answers
 * it by index, so a test can place a pool change between the asking and the answer. Pool changes
 * are given to the store directly, and the outcome is read from its rebuilds and its main
 * selection.
 */
#include "services/playlists/playlist_feed.h"

#include "services/playlists/playlist_requests.h"
#include "services/mix/mix_status_poller.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

namespace {

using Frame = EngineSim::Frame;

// Both lanes report no rebuild and a mix is running; only the main lane names a playlist, so a
// test can tell replies apart by that name.
Frame mixStatus(const char* mainPlaylist)
{
    const Frame idle = {{"pool_loaded", true}, {"rebuilding", false}};
    return {{"status", "success"},
            {"pool", {{"main", idle}, {"vocals", idle}}},
            {"collections", {{"main", {{"playlists", Frame::array({mainPlaylist})}}}, {"vocals", {{"playlists", Frame::array()}}}}},
            {"generation", {{"mix_running", true}}},
            {"warm", Frame::object()}};
}

// The mix status poller and the playlist store joined by the feed, against `engine_sim`.
class PlaylistFeedTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        sim.handle(QStringLiteral("get_mix_status"), [this](int client, const Frame& request) { held.push_back({client, request}); });
        connectToSim();
    }

    // Returns once the engine holds the request, with its answer still open. What a test does next
    // is therefore surely later than the asking.
    std::shared_ptr<TestSupport::RequestOutcome> poll()
    {
        const std::size_t before = held.size();
        auto outcome = TestSupport::startRequest(poller.requestGetMixStatus());
        EXPECT_TRUE(TestSupport::waitUntil([&] { return held.size() > before; }));
        return outcome;
    }

    void answer(std::size_t index, const Frame& reply) { sim.sendReply(held[index].first, held[index].second, reply); }

    MixStatusStore mixStatusStore{clock};
    MixStatusPoller poller{service, mixStatusStore, &mixStore};
    PlaylistRequests requests{service};
    PlaylistStore store{&requests, [this] { return service.isConnected(); }, nullptr, clock};
    PlaylistFeed feed{service, store, &poller, &mixStatusStore, nullptr};
    std::vector<std::pair<int, Frame>> held;
};

TEST_F(PlaylistFeedTest, AMixStatusSettlesTheLanesUnlessARebuildBeganAfterItWasAsked)
{
    const auto early = poll();
    // Rebuild r2 begins between the asking and the answer. The reply calls the lane idle, but
    // taking it would end r2 too soon and select "Warm-up".
    const TestSupport::ParsedJson rebuilding(R"({"collection":"main","phase":"rebuilding","rebuild_id":"r2"})");
    store.applyPoolChanged(PoolChange::fromJson(rebuilding.object()).value());
    answer(0, mixStatus("Warm-up"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return early->done; }));
    EXPECT_TRUE(store.rebuildFor(PlaylistStore::kMain).has_value()) << "the poll was asked before the rebuild began";
    EXPECT_TRUE(store.mainSelection().isEmpty()) << "the whole lane of a stale poll is skipped";

    const auto late = poll();
    answer(1, mixStatus("Late night"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return late->done; }));
    EXPECT_FALSE(store.rebuildFor(PlaylistStore::kMain).has_value());
    EXPECT_EQ(store.mainSelection(), QStringList{QStringLiteral("Late night")});
}

TEST_F(PlaylistFeedTest, ASwapWithoutReadmitInfoAsksWhetherAMixRuns)
{
    // The status is settled first, so that the running mix is already known when the swap arrives.
    const auto status = poll();
    answer(0, mixStatus("Warm-up"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return status->done; }));
    ASSERT_TRUE(mixStatusStore.mixRunning());

    const TestSupport::ParsedJson rebuilding(R"({"collection":"vocals","phase":"rebuilding","rebuild_id":"r3"})");
    // The swap carries r3, the id of the rebuild, but no readmit member; on its own it does not
    // end the rebuild while a mix runs.
    const TestSupport::ParsedJson swapped(R"({"collection":"vocals","phase":"swapped","rebuild_id":"r3"})");
    store.applyPoolChanged(PoolChange::fromJson(rebuilding.object()).value());
    store.applyPoolChanged(PoolChange::fromJson(swapped.object()).value());
    EXPECT_TRUE(store.rebuildFor(PlaylistStore::kVocals).has_value()) << "a running mix still owes the readmit";
}

}  // namespace
