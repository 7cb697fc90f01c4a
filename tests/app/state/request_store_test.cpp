/*
 * Runs RequestStore against a simulated engine, from loading the request page to moving a song
 * between lists. A load fills an available and a requested list for each of two lanes; a toggle
 * moves a song at once, then sends add_request or remove_request, and a refusal undoes the move
 * unless a reload has replaced the lists. Tests hold, withhold or release replies to catch the
 * store between those steps. Overlapping loads are merged, and a failed load is reported as
 * loadError before the first success and as transientError after one.
 */
#include "state/request_store.h"

#include "services/engine_link/engine_requests.h"
#include "services/guests/guest_requests.h"
#include "services/guests/request_store_requests.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

namespace {

using Frame = EngineSim::Frame;

// Order is kept, so comparisons with it check the sorting as well as the content.
QStringList idsOf(const QList<ClipItem>& songs)
{
    QStringList ids;
    for (const ClipItem& song : songs)
        ids.append(song.clipId());
    return ids;
}

class RequestStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        // Tests start with the link up, since the store is given isConnected to ask about it.
        connectHost();
    }

    // A running total since the test began, so after loadBothLanes it already stands at 1.
    [[nodiscard]] std::size_t loads() const { return sim.receivedActions(QStringLiteral("get_request_page_state")).size(); }

    void answerPageState(const Frame& main, const Frame& vocals)
    {
        // A standing answer: it serves later loads too, until another replaces it.
        sim.reply(QStringLiteral("get_request_page_state"), {{"status", "success"}, {"main", main}, {"vocals", vocals}});
    }

    // Main: "a" Alpha and "b" Beta can be requested, "c" Gamma is; vocals: "v" can be.
    void loadBothLanes()
    {
        answerPageState({{"clip_ids", {"a", "b", "c"}},
                         {"clip_directory", {{"a", {{"title", "Alpha"}}}, {"b", {{"title", "Beta"}}}, {"c", {{"title", "Gamma"}}}}},
                         {"requests", {{{"clip_id", "c"}}}}},
                        {{"clip_ids", {"v"}}, {"clip_directory", {{"v", {{"title", "Voice"}}}}}});
        TestSupport::run(store.loadAll());
    }

    // Declared before the store, which is built on it and so has to go first on destruction.
    GuestRequests requests{service};
    RequestStore store{requestStoreRequests(requests), [this] { return service.isConnected(); }, clock};
};

TEST_F(RequestStoreTest, APageStateSplitsEachLaneIntoAvailableAndRequestedSongs)
{
    // "c" is requested, which leaves "b" and "a", and they come out in title order as Alpha, Beta.
    // The request with a number for an id and the bare "x" are skipped. "r" is in neither clip_ids
    // nor the directory.
    answerPageState(
        {{"clip_ids", {"b", "a", "c"}},
         {"played_ids", {"a", "r"}},
         {"clip_directory", {{"a", {{"title", "Alpha"}}}, {"b", {{"title", "Beta"}}}, {"c", {{"title", "Gamma"}}}}},
         {"requests", {{{"clip_id", "c"}, {"status", "queued"}}, {{"clip_id", "r"}}, {{"clip_id", 4}}, "x"}}},
        {{"clip_ids", {"v1"}}, {"played_ids", {"v1"}}, {"pool_loaded", false}});
    TestSupport::run(store.loadAll());

    EXPECT_TRUE(store.hasLoaded());
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(idsOf(store.mainAvailable()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // A requested song missing from the directory still shows, after the titled ones.
    EXPECT_EQ(idsOf(store.mainRequested()), (QStringList{QStringLiteral("c"), QStringLiteral("r")}));
    EXPECT_TRUE(store.mainAvailable()[0].isPlayed());
    EXPECT_TRUE(store.mainRequested()[1].isPlayed());
    EXPECT_TRUE(store.mainRequested()[0].requestStatus().has_value());
    EXPECT_FALSE(store.vocalsAvailable()[0].isPlayed()) << "played is honoured for the main lane only";
    // The main lane says nothing of its pool and counts as loaded; the vocals lane says false.
    EXPECT_TRUE(store.mainPoolLoaded());
    EXPECT_FALSE(store.vocalsPoolLoaded());
}

TEST_F(RequestStoreTest, LoadsDuringALoadCoalesceIntoOneMore)
{
    sim.holdReplies(QStringLiteral("get_request_page_state"));
    int completed = 0;
    // The first call sends a request that is held; the other three find it running and wait.
    for (int call = 0; call < 4; ++call)
        QCoro::connect(store.loadAll(), &store, [&completed] { ++completed; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 1; }));
    sim.releaseHeld(QStringLiteral("get_request_page_state"), {{"status", "success"}, {"main", Frame::object()}});
    // All four calls finish before the second reply is released, so waiting callers don't wait for
    // the extra load.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completed == 4 && loads() == 2; }));
    sim.releaseHeld(QStringLiteral("get_request_page_state"), {{"status", "success"}, {"main", Frame::object()}});
    settle();
    EXPECT_EQ(loads(), 2U);
}

TEST_F(RequestStoreTest, LoadsWaitingWhenTheLinkDropsEndOnceAndNothingRunsAfter)
{
    sim.holdReplies(QStringLiteral("get_request_page_state"));
    int completed = 0;
    for (int call = 0; call < 2; ++call)
        QCoro::connect(store.loadAll(), &store, [&completed] { ++completed; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 1; }));
    // The running load fails and the queued one fails at once: the end is signalled twice in one pass.
    sim.stop();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return completed == 2; }));
    // Settling gives a second resume the chance to show: a caller resumed twice would lift the
    // count past 2.
    settle();
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(store.isLoading());
}

TEST_F(RequestStoreTest, FailedLoadsWordTheirSentenceByWhetherALoadSucceeded)
{
    // A success without either lane is still a failed load.
    sim.replyOnce(QStringLiteral("get_request_page_state"), {{"status", "success"}});
    TestSupport::run(store.loadAll());
    EXPECT_FALSE(store.hasLoaded());
    ASSERT_TRUE(store.loadError().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("request page load failed")));

    answerPageState({{"clip_ids", {"a"}}}, Frame::object());
    TestSupport::run(store.loadAll());
    EXPECT_FALSE(store.loadError().has_value());

    sim.withhold(QStringLiteral("get_request_page_state"));
    QCoro::connect(store.loadAll(), &store, [] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 3; }));
    // The link's beats are answered while time passes, so the page request times out and the link
    // stays up.
    ASSERT_TRUE(advanceAnsweringBeats(GuestRequests::kRequestPageStateTimeout.count()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return store.transientError().has_value(); }));
    EXPECT_EQ(store.transientError(), QStringLiteral("Couldn't refresh your requests."));
    // The list from the earlier load stays on show through the failed refresh.
    EXPECT_EQ(idsOf(store.mainAvailable()), QStringList{QStringLiteral("a")});
}

TEST_F(RequestStoreTest, AnEngineWithoutThePageStateIsLoadedWithFourRequests)
{
    // This error makes the store fall back to get_collection_state and get_requests, once per
    // lane.
    sim.reply(QStringLiteral("get_request_page_state"), {{"status", "error"}, {"message", "Unknown action: get_request_page_state"}});
    sim.handle(QStringLiteral("get_collection_state"), [this](int client, const Frame& request) {
        const bool main = request["collection"] == "main";
        // Both lanes get the same played ids, so "v1" left unplayed shows that the vocals lane
        // ignores them.
        sim.sendReply(client, request,
                      {{"status", "success"}, {"clip_ids", main ? Frame{"m1", "m2"} : Frame{"v1"}}, {"played_ids", {"m1", "v1"}}});
    });
    sim.handle(QStringLiteral("get_requests"), [this](int client, const Frame& request) {
        const bool main = request["collection"] == "main";
        sim.sendReply(client, request, {{"status", "success"}, {"clip_ids", main ? Frame{"m2", "gone"} : Frame::array()}});
    });
    TestSupport::run(store.loadAll());
    EXPECT_TRUE(store.hasLoaded());
    EXPECT_EQ(idsOf(store.mainAvailable()), QStringList{QStringLiteral("m1")});
    EXPECT_EQ(idsOf(store.mainRequested()), QStringList{QStringLiteral("m2")}) << "a request outside the lane is not shown";
    EXPECT_EQ(idsOf(store.vocalsAvailable()), QStringList{QStringLiteral("v1")});
    EXPECT_FALSE(store.vocalsAvailable()[0].isPlayed());
    EXPECT_EQ(receivedActionNames().back(), "get_requests");
}

TEST_F(RequestStoreTest, AnUnloadedPoolIsReReadEveryThreeSecondsTwentyTimes)
{
    answerPageState({{"pool_loaded", false}}, Frame::object());
    TestSupport::run(store.loadAll());
    for (int reread = 1; reread <= RequestStore::kMaxPoolRereads; ++reread) {
        clock.advanceMs(RequestStore::kPoolRereadMs);
        // The first load counts too, so re-read 1 makes 2 loads and re-read 20 makes 21.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == std::size_t(reread + 1); })) << reread;
        // Let the reply be handled before the clock moves, as the next re-read depends on it.
        settle();
    }
    EXPECT_TRUE(log.contains(QStringLiteral("a backend pool is still not loaded after 20 re-reads — leaving the column "
                                            "marked loading rather than claiming it is empty")));
    // Two more intervals pass without a load: the limit holds.
    ASSERT_TRUE(advanceAnsweringBeats(2 * RequestStore::kPoolRereadMs));
    settle();
    EXPECT_EQ(loads(), std::size_t(RequestStore::kMaxPoolRereads + 1));
}

TEST_F(RequestStoreTest, RequestStateChangesReloadOnlyWhileARequestPageShows)
{
    store.onRequestStateChanged();
    EXPECT_FALSE(store.isStale()) << "nothing before the first load";
    answerPageState(Frame::object(), Frame::object());
    TestSupport::run(store.loadAll());

    // No page is attached, so the change only marks the lists stale and the load count stays at 1.
    store.onRequestStateChanged();
    EXPECT_TRUE(store.isStale());
    settle();
    EXPECT_EQ(loads(), 1U);
    // Attaching a page to stale lists reloads them; once attached, a change reloads right away.
    store.attachSurface();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 2; }));
    store.onRequestStateChanged();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 3; }));
}

TEST_F(RequestStoreTest, FulfilledEventsKeepOneMarkerPerLaneAndSong)
{
    store.recordFulfilledEvent(QStringLiteral("main"), QStringLiteral("c1"), 12.5);
    // Same lane and song as above, so it adds no marker; the vocals event has its own key, which
    // makes 2.
    store.recordFulfilledEvent(QStringLiteral("main"), QStringLiteral("c1"), std::nullopt);
    store.recordFulfilledEvent(QStringLiteral("vocals"), QStringLiteral("c1"), std::nullopt);
    EXPECT_EQ(store.fulfilledEvents().size(), 2);
    EXPECT_TRUE(store.fulfilledEvents().contains(QStringLiteral("main:c1")));
}

TEST_F(RequestStoreTest, ARequestMovesAtOnceAndStaysWhenTheEngineAccepts)
{
    loadBothLanes();
    sim.holdReplies(QStringLiteral("add_request"));
    QSignalSpy changed(&store, &RequestStore::changed);
    QSignalSpy requested(&store, &RequestStore::songRequested);
    bool done = false;
    QCoro::connect(store.toggleRequest(QStringLiteral("b"), QStringLiteral("main")), &store, [&done] { done = true; });

    // Checked while the reply is held, before the test waits: the move happens inside the
    // toggleRequest call itself.
    EXPECT_EQ(idsOf(store.mainRequested()), (QStringList{QStringLiteral("b"), QStringLiteral("c")})) << "in title order";
    EXPECT_EQ(idsOf(store.mainAvailable()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("add_request")).size() == 1; }));
    const Frame sent = sim.receivedActions(QStringLiteral("add_request")).front();
    EXPECT_EQ(sent["clip_id"], "b");
    EXPECT_EQ(sent["collection"], "main");

    // The reply's clip ids match what is already shown, so no second change is signalled.
    sim.releaseHeld(QStringLiteral("add_request"), {{"status", "success"}, {"clip_ids", {"b", "c"}}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_EQ(idsOf(store.mainRequested()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_FALSE(store.transientError().has_value());
    EXPECT_EQ(requested.count(), 1) << "the tips learn of the request";
    EXPECT_EQ(changed.count(), 1) << "an accepted request changes nothing more";
}

struct RefusedToggle {
    // Becomes the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* clipId;
    const char* lane;
    const char* action;
    QStringList available;  // of the toggled lane, after the revert
    QStringList requested;
    const char* sentence;
};

class RequestStoreRefusedToggle : public RequestStoreTest, public ::testing::WithParamInterface<RefusedToggle> {};

TEST_P(RequestStoreRefusedToggle, PutsTheSongBackAndSaysWhatFailed)
{
    const RefusedToggle& row = GetParam();
    loadBothLanes();
    // A refusal without a message: the sentence the user sees is built from the song's title.
    sim.reply(QString::fromLatin1(row.action), {{"status", "error"}});
    const QString lane = QString::fromLatin1(row.lane);
    TestSupport::run(store.toggleRequest(QString::fromLatin1(row.clipId), lane));

    // Lane text other than "main" is checked against the vocals lists.
    const bool main = lane == QStringLiteral("main");
    EXPECT_EQ(idsOf(main ? store.mainAvailable() : store.vocalsAvailable()), row.available);
    EXPECT_EQ(idsOf(main ? store.mainRequested() : store.vocalsRequested()), row.requested);
    EXPECT_EQ(store.transientError(), QString::fromUtf8(row.sentence));
    EXPECT_TRUE(log.contains(QString::fromLatin1(row.action) + QStringLiteral(" failed")));
    EXPECT_EQ(sim.receivedActions(QString::fromLatin1(row.action)).front()["collection"], row.lane)
        << "the lane goes to the engine as it is";
}

// The expected lists equal those of loadBothLanes, since a refused move is undone. The last row
// sends "karaoke" unchanged but finds "v" in the vocals lists.
INSTANTIATE_TEST_SUITE_P(
    Toggles, RequestStoreRefusedToggle,
    ::testing::Values(
        RefusedToggle{"add_main", "b", "main", "add_request", {QStringLiteral("a"), QStringLiteral("b")},
                      {QStringLiteral("c")}, "Couldn't add \"Beta\". Try again."},
        RefusedToggle{"remove_main", "c", "main", "remove_request", {QStringLiteral("a"), QStringLiteral("b")},
                      {QStringLiteral("c")}, "Couldn't remove \"Gamma\". Try again."},
        RefusedToggle{"other_lane_text_is_vocals", "v", "karaoke", "add_request", {QStringLiteral("v")}, {},
                      "Couldn't add \"Voice\". Try again."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestStoreTest, AnUnansweredToggleKeepsTheMoveAndChecksAgain)
{
    loadBothLanes();
    sim.withhold(QStringLiteral("remove_request"));
    // Holds the check that follows the timeout, so the message and the moved song can be seen
    // before the reload replaces them.
    sim.holdReplies(QStringLiteral("get_request_page_state"));
    bool done = false;
    QCoro::connect(store.toggleRequest(QStringLiteral("c"), QStringLiteral("main")), &store, [&done] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("remove_request")).size() == 1; }));
    ASSERT_TRUE(advanceAnsweringBeats(EngineRequests::kDefaultTimeout.count()));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));

    EXPECT_EQ(store.transientError(), QStringLiteral("No reply from the host about \"Gamma\". Checking again…"));
    // Unlike a refusal, silence doesn't undo the move, because the engine may have carried it out.
    EXPECT_EQ(idsOf(store.mainAvailable()), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == 2; })) << "the engine is asked again";
    // The engine still has "c" as requested, so the reload puts it back.
    sim.releaseHeld(QStringLiteral("get_request_page_state"),
                    {{"status", "success"}, {"main", {{"clip_ids", {"a", "b", "c"}}, {"requests", {{{"clip_id", "c"}}}}}}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !store.transientError().has_value(); }))
        << "the reload replaces the lists and clears the message";
    EXPECT_EQ(idsOf(store.mainRequested()), QStringList{QStringLiteral("c")});
}

TEST_F(RequestStoreTest, AToggleOfASongInNeitherListSendsNothing)
{
    loadBothLanes();
    QSignalSpy changed(&store, &RequestStore::changed);
    // "v" belongs to the vocals lane, so the main lists can't place it and the toggle ends without
    // a move or a request.
    TestSupport::run(store.toggleRequest(QStringLiteral("v"), QStringLiteral("main")));
    settle();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("add_request")).empty());
    EXPECT_TRUE(sim.receivedActions(QStringLiteral("remove_request")).empty());
}

TEST_F(RequestStoreTest, ARefusalAfterAReloadLeavesTheEnginesListsAndStillSaysSo)
{
    loadBothLanes();
    sim.holdReplies(QStringLiteral("add_request"));
    bool done = false;
    QCoro::connect(store.toggleRequest(QStringLiteral("b"), QStringLiteral("main")), &store, [&done] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("add_request")).size() == 1; }));
    // Meanwhile the engine reports "b" requested (by someone else).
    answerPageState({{"clip_ids", {"a", "b"}}, {"requests", {{{"clip_id", "b"}}}}}, Frame::object());
    // Replaces the lists while add_request is still out, so the toggle's own move is no longer
    // what they show.
    TestSupport::run(store.loadAll());

    sim.releaseHeld(QStringLiteral("add_request"), {{"status", "error"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    // Undoing the move now would take "b" out of a list the engine has confirmed, so the refusal
    // leaves the lists alone and sets only the message.
    EXPECT_EQ(idsOf(store.mainRequested()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(idsOf(store.mainAvailable()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(store.transientError(), QStringLiteral("Couldn't add \"Beta\". Try again."));
}

}  // namespace
