/*
 * Exercises QueryLibraryStore's paging, re-asking, back-off and error reports against a simulated
 * engine. Queries pass through queryClipsThrough and the service to the simulator, where a hook
 * logs their page, exclusions and arrival time in `seenQueries`, with the number of rows the store
 * showed then. A test starts a store task and waits in real time until the store is idle, or steps
 * the virtual clock from timer to timer. The hook is installed after the connection burst, so the
 * log starts with the test's own queries.
 */
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"

#include "library_query_responder.h"
#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/field_sort.h"
#include "models/library_query/text_predicate.h"
#include "services/library/query_clips_request.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::waitUntil;

const QString kQueryClips = QStringLiteral("query_clips");

// An empty search leaves the filter null instead of building a predicate on empty text. The sort
// by title is fixed, so two calls with equal arguments describe the same query.
ClipQuery libraryQuery(const QStringList& excluded = {}, const QString& search = {})
{
    return ClipQuery(ClipQuery::Parts{
        .fields = {QStringLiteral("identity"), QStringLiteral("readiness"), QStringLiteral("curation"),
                   QStringLiteral("metrics")},
        .scope = QueryScope::catalog(excluded),
        .filters = search.isEmpty() ? nullptr : std::make_shared<const TextPredicate>(search),
        .sort = {std::make_shared<const FieldSort>(QStringLiteral("title"), SortDirection::asc)},
    });
}

// What the engine saw of one query: its page and how many rows the store
// showed when the engine received it.
struct SeenQuery {
    qint64 offset = 0;
    qint64 limit = 0;
    qsizetype rowsShown = 0;
    QStringList excluded;
    qint64 atMs = 0;  // the virtual clock when it arrived
};

// The store on the engine link, against `engine_sim` serving a synthetic
// library over loopback, all timers on the virtual clock.
class QueryLibraryStoreTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);  // no capability re-probe in these tests
        answerHeartbeats();
        sim.reply(QStringLiteral("get_engine_state"), {{"status", "success"}});
        sim.reply(QStringLiteral("get_mix_status"), {{"status", "success"}});
        connectToSim();
        ASSERT_TRUE(waitForReceived(5));  // the cold-open burst
        // Runs when the engine receives the frame, before its reply can reach the store. That is
        // why `rowsShown` tells whether an earlier answer had already been applied when this query
        // arrived.
        QObject::connect(&sim, &EngineSim::frameReceived, &sim, [this](int, int index) {
            const Frame& frame = sim.received()[std::size_t(index)].frame;
            if (frame.value("action", std::string()) != "query_clips")
                return;
            const Frame& query = frame["query"];
            SeenQuery seen{query["page"]["offset"], query["page"]["limit"], store.rows().size(), {}, clock.monotonicMs()};
            // The scope may lack the key, in which case the loop runs over an empty array.
            for (const Frame& id : query["scope"].value("exclude_clip_ids", Frame::array()))
                seen.excluded.append(QString::fromStdString(id.get<std::string>()));
            seenQueries.push_back(seen);
        });
    }

    void serveLibrary(int size)
    {
        responder = std::make_unique<LibraryQueryResponder>(size);
        responder->serve(sim);
    }

    // Any of the three flags means an answer is still awaited. A warming store that is only
    // waiting for its next timer counts as idle too, so true does not mean that nothing more will
    // be asked.
    [[nodiscard]] bool idle() const
    {
        return !store.loading() && !store.loadingMore() && !store.refreshingInPlace();
    }
    // Starts `task` and waits (in real time) until the store has applied what it asked for.
    [[nodiscard]] bool settleAfter(QCoro::Task<> task)
    {
        // The task has already run up to its first wait when it is passed in, so the store is busy
        // before idle() is first checked.
        tasks.push_back(std::move(task));
        return waitUntil([this] { return idle(); });
    }
    // Moves the virtual clock to its next timer and lets what that timer asked for be answered.
    [[nodiscard]] bool stepToNextTimer()
    {
        // Lets frames in transit arrive before time moves, so that a timer does not overtake a
        // reply already on its way.
        if (!waitUntil([this] { return TestSupport::linkSettled(sim, service); }))
            return false;
        // The next timer due may be another one than the store's, such as the heartbeat's. Callers
        // therefore step in a loop until they see the effect they want.
        clock.advanceUs(clock.nextDueInUs());
        return waitUntil([this] { return idle(); });
    }
    [[nodiscard]] QStringList shownIds() const
    {
        QStringList ids;
        for (const QueryRowPtr& row : store.rows())
            ids.append(row->clipId);
        return ids;
    }

    QueryLibraryStore store{queryClipsThrough([this](OrderedJson frame, std::chrono::milliseconds timeout) {
                                return service.sendRequest(std::move(frame), timeout);
                            }),
                            clock};
    std::unique_ptr<LibraryQueryResponder> responder;
    std::vector<SeenQuery> seenQueries;
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(QueryLibraryStoreTest, EndlessWarmingReAsksOnScheduleThenStalls)
{
    // A standing reply, so the query stays unanswered however often it is asked.
    sim.reply(kQueryClips, {{"status", "warming"}, {"total_in_scope", 5000}, {"diagnostics", {{"cold_tiers", {"matrix", "index"}}}}});
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));
    EXPECT_TRUE(store.warming());
    EXPECT_EQ(store.coldTiers(), (QStringList{QStringLiteral("matrix"), QStringLiteral("index")}));
    EXPECT_EQ(store.totalInScope(), 5000);

    // The limit of 20 queries ends the loop if the store never reports a stall.
    while (!store.warmingStalled() && seenQueries.size() < 20)
        ASSERT_TRUE(stepToNextTimer());

    std::vector<qint64> gaps;
    for (std::size_t i = 1; i < seenQueries.size(); ++i)
        gaps.push_back(seenQueries[i].atMs - seenQueries[i - 1].atMs);
    // Eleven queries make ten gaps: the first ask and ten re-asks. The wait doubles from 500 ms up
    // to 8000 ms and then stays there.
    EXPECT_EQ(gaps, (std::vector<qint64>{500, 1000, 2000, 4000, 8000, 8000, 8000, 8000, 8000, 8000}));
    EXPECT_TRUE(store.warmingStalled());
    EXPECT_EQ(log.lines().filter(QStringLiteral("[query-library]")),
              QStringList{QStringLiteral("[warn] [query-library] still warming after 10 re-ask(s) (tiers: matrix,index) "
                                         "\u2014 stopping; the surface offers Check again")});

    // Other timers still run on the clock, so these steps give the store ample time in which to
    // send a query it should not.
    for (int beat = 0; beat < 20; ++beat)
        ASSERT_TRUE(stepToNextTimer());
    EXPECT_EQ(seenQueries.size(), 11U) << "nothing more is sent once stalled";

    ASSERT_TRUE(settleAfter(store.refresh()));
    const std::size_t asked = seenQueries.size();
    // Steps until the first re-ask after the refresh. The gap measured below is then the one
    // between the refresh's own query and that re-ask, and 500 instead of 8000 shows that the
    // back-off began again.
    while (seenQueries.size() == asked)
        ASSERT_TRUE(stepToNextTimer());
    EXPECT_EQ(seenQueries.back().atMs - seenQueries[seenQueries.size() - 2].atMs, 500) << "refresh starts a fresh episode";
    EXPECT_FALSE(store.warmingStalled());
}

TEST_F(QueryLibraryStoreTest, ANewlyExcludedSongDropsAtOnceAndTheWindowIsReAskedInPlace)
{
    serveLibrary(250);
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));
    // Pages hold 100 rows, so the three loads bring 100, 200 and then all 250.
    ASSERT_TRUE(settleAfter(store.loadMore()));
    ASSERT_TRUE(settleAfter(store.loadMore()));
    ASSERT_EQ(store.rows().size(), 250);
    ASSERT_EQ(store.totalMatched(), 250);
    const QString gone = store.rows().at(7)->clipId;
    QSignalSpy changes(&store, &ChangeNotifier::changed);
    seenQueries.clear();

    // Not waited for, because the checks that follow look at the store while its query is still
    // out. The id is sent in upper case, so the shown row must be matched without regard to case.
    tasks.push_back(store.setQuery(libraryQuery({gone.toUpper()})));

    EXPECT_EQ(store.rows().size(), 249);
    EXPECT_FALSE(shownIds().contains(gone));
    EXPECT_EQ(store.totalMatched(), 249);
    EXPECT_TRUE(store.refreshingInPlace());
    EXPECT_EQ(changes.count(), 1) << "the drop shows with the start of the re-query";
    ASSERT_TRUE(waitUntil([this] { return idle(); }));
    ASSERT_EQ(seenQueries.size(), 1U);
    EXPECT_EQ(seenQueries[0].offset, 0);
    // One request covers the range that three pages had filled. It asks for the 250 rows shown
    // before the drop, not the 249 left after it.
    EXPECT_EQ(seenQueries[0].limit, 250);
    EXPECT_EQ(seenQueries[0].excluded, QStringList{gone.toUpper()});
    EXPECT_EQ(store.rows().size(), 249);
    EXPECT_EQ(store.totalMatched(), 249);
    EXPECT_EQ(store.excludedByExcludeList(), 1);
}

TEST_F(QueryLibraryStoreTest, AChangedStoreGenerationBetweenPagesReAsksTheCoveredRangeInPlace)
{
    serveLibrary(300);
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));
    EXPECT_EQ(store.storeGeneration(), QStringLiteral("1"));
    // The 100 rows shown belong to generation 1, while the next page will come from generation 2.
    responder->bumpStoreGeneration();

    ASSERT_TRUE(settleAfter(store.loadMore()));

    // The three queries are the first page, the page at offset 100 whose rows are discarded, and
    // one re-ask from 0. That last one has limit 200, the 100 rows shown plus the 100 wanted, so
    // the list comes from a single generation.
    ASSERT_EQ(seenQueries.size(), 3U);
    EXPECT_EQ(seenQueries[1].offset, 100);
    EXPECT_EQ(seenQueries[2].offset, 0);
    EXPECT_EQ(seenQueries[2].limit, 200);
    EXPECT_EQ(seenQueries[2].rowsShown, 100) << "the page of the old generation was not appended";
    EXPECT_EQ(store.rows().size(), 200);
    EXPECT_EQ(store.storeGeneration(), QStringLiteral("2"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        "[info] [query-library] store_generation changed mid-page (1 \u2192 2) \u2014 re-asking the covered range")));
}

TEST_F(QueryLibraryStoreTest, OnlyTheNewestRequestChangesTheStore)
{
    serveLibrary(500);
    tasks.push_back(store.setQuery(libraryQuery()));
    tasks.push_back(store.setQuery(libraryQuery({}, QStringLiteral("golden river"))));
    // Both queries must have reached the engine before the result counts. The settle() after it
    // gives a late answer to the first query time to arrive, and that answer must not replace the
    // single match.
    ASSERT_TRUE(waitUntil([this] { return idle() && seenQueries.size() == 2; }));
    settle();

    ASSERT_EQ(store.rows().size(), 1);
    EXPECT_TRUE(store.rows().front()->title->contains(QStringLiteral("Golden River")));
    EXPECT_EQ(store.totalMatched(), 1);
}

TEST_F(QueryLibraryStoreTest, ACatalogueChangeDuringALoadWaitsForItThenReAsksOnce)
{
    serveLibrary(150);
    tasks.push_back(store.setQuery(libraryQuery()));
    store.markCatalogChanged();
    clock.advanceMs(2000);
    store.markCatalogChanged();  // within the same 4 s: no second timer
    clock.advanceMs(2000);       // the timer fires while the first page is still out
    ASSERT_TRUE(waitUntil([this] { return idle() && seenQueries.size() == 2; }));
    settle();

    // Two marks lead to one re-ask. Its limit is the 100 rows the first page covered, although the
    // library holds 150.
    ASSERT_EQ(seenQueries.size(), 2U);
    EXPECT_EQ(seenQueries[1].offset, 0);
    EXPECT_EQ(seenQueries[1].limit, 100);
    EXPECT_EQ(seenQueries[1].rowsShown, 100) << "asked after the first page was applied";
}

// `reply` is what the engine sends to a refresh, `code` and `text` are what the store must then
// report, and `name` becomes the test's name suffix.
struct FailedReply {
    const char* name;
    Frame reply;
    const char* code;
    const char* text;
};

class QueryLibraryStoreFailures : public QueryLibraryStoreTest, public ::testing::WithParamInterface<FailedReply> {};

TEST_P(QueryLibraryStoreFailures, RecordTheCodeAndSentenceAndKeepTheRows)
{
    // 120 songs give a first page of 100 and a total of 120, so the checks can tell the rows kept
    // from the total kept.
    serveLibrary(120);
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));
    sim.replyOnce(kQueryClips, GetParam().reply);

    ASSERT_TRUE(settleAfter(store.refresh()));

    EXPECT_EQ(store.errorCode(), QString::fromUtf8(GetParam().code));
    EXPECT_EQ(store.errorText(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(store.rows().size(), 100);
    EXPECT_EQ(store.totalMatched(), 120);

    // The query equals the one already set. The failure makes the store ask again, which adds a
    // third query to the first load and the refresh, and the good answer clears the error.
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));
    EXPECT_EQ(seenQueries.size(), 3U) << "after a failure the same query asks again";
    EXPECT_FALSE(store.errorCode());
}

// A refusal passes on the engine's own code and its message with the outer spaces trimmed. For the
// other replies the store is expected to report a code that is not in the reply, with a text that
// names the role or the status where there is one.
INSTANTIATE_TEST_SUITE_P(
    Replies, QueryLibraryStoreFailures,
    ::testing::Values(
        FailedReply{"ok_without_rows", {{"status", "ok"}}, "malformed_reply", "the query reply carried no row list"},
        FailedReply{"ignored_for_a_role", {{"status", "ignored"}, {"role", "guest"}}, "ignored",
                    "the host ignored the library query for this role (guest)"},
        FailedReply{"refusal_with_code_and_message", {{"status", "error"}, {"code", "bad_scope"}, {"message", "  no such playlist "}},
                    "bad_scope", "no such playlist"},
        FailedReply{"unknown_status", {{"status", "refused"}}, "unexpected_status", "the host replied \"refused\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryLibraryStoreTest, RowsWithoutAUsableSongIdAreDroppedWithOneWarning)
{
    // One row is usable. The other three have no clip_id, an empty one, or are not an object at
    // all, and they share a single warning that counts them.
    sim.replyOnce(kQueryClips, {{"status", "ok"},
                                {"rows", Frame::array({Frame{{"clip_id", "A - One"}}, Frame{{"title", "no id"}},
                                                       Frame{{"clip_id", ""}}, 7})},
                                {"total_matched", 4}});
    ASSERT_TRUE(settleAfter(store.setQuery(libraryQuery())));

    EXPECT_EQ(shownIds(), QStringList{QStringLiteral("A - One")});
    EXPECT_EQ(log.lines().filter(QStringLiteral("[query-library]")),
              QStringList{QStringLiteral("[warn] [query-library] 3 row(s) in the reply carried no usable clip_id and were dropped")});
}

TEST_F(QueryLibraryStoreTest, AfterDisposeAnAnswerStillArrivingNotifiesNobody)
{
    serveLibrary(50);
    QSignalSpy changes(&store, &ChangeNotifier::changed);
    tasks.push_back(store.setQuery(libraryQuery()));
    // Taken after the query has started, so signals from its start are included and the later
    // comparison covers only what follows dispose().
    const int beforeDispose = changes.count();
    // Called while the query is still out, so its answer reaches a store that is already disposed.
    store.dispose();
    ASSERT_TRUE(waitUntil([this] { return idle(); }));

    EXPECT_EQ(store.rows().size(), 50) << "the answer still updates the fields";
    EXPECT_EQ(changes.count(), beforeDispose);
    // Would normally lead to a delayed re-ask. The steps below let timers fire, so that a query
    // sent in spite of the dispose would show up in the log.
    store.markCatalogChanged();
    for (int beat = 0; beat < 4; ++beat)
        ASSERT_TRUE(stepToNextTimer());
    settle();
    EXPECT_EQ(seenQueries.size(), 1U) << "a disposed store re-asks nothing";
}

}  // namespace
