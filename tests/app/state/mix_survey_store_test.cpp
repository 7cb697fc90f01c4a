/*
 * Checks when MixSurveyStore reads the engine's mix overview again and when a call joins a read
 * already out. The store loads through SlowOverviewEngine, whose replies wait on a virtual clock,
 * so a test can act in the middle of a read and then advance time to finish it. QCoro tasks start
 * running at once, which is why the read count can be checked right after a refresh call.
 */
#include "state/mix_survey_store.h"

#include "platform/virtual_clock.h"
#include "services/mix/mix_overview_loader.h"
#include "services/engine_link/engine_frame_parser.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

// The text is taken by value because the coroutine outlives the call that starts it; the clock and
// parser are only pointed to and must outlive the wait.
QCoro::Task<EngineFrame> replyLater(VirtualClock* clock, EngineFrameParser* parser, QString text)
{
    co_await clock->sleep(100);
    co_return parser->parse(text).value();
}

// An engine whose overview reads each take 100 ms of the virtual clock.
class SlowOverviewEngine {
public:
    EngineRequest request()
    {
        return [this](OrderedJson frame, std::chrono::milliseconds) {
            ++reads;
            lastAction = frame.value("action", std::string());
            return replyLater(&clock, &parser, reply);
        };
    }

    VirtualClock clock;
    EngineFrameParser parser;
    QString reply;
    int reads = 0;
    std::string lastAction;
};

class MixSurveyStoreTest : public ::testing::Test {
protected:
    // Declared before the store, so it is destroyed after the store whose requests capture it.
    SlowOverviewEngine engine;
    MixSurveyStore store{mixSurveyLoader(engine.request())};
};

TEST_F(MixSurveyStoreTest, RefreshesDuringOneReadCollapseIntoOneMoreRead)
{
    engine.reply = QStringLiteral(R"({"status":"success","compsegs":[{"index":0,"start_downbeat":0,"downbeats":16},
        {"index":1,"is_empty":true,"start_downbeat":16},{"index":2,"start_downbeat":16,"downbeats":8}]})");
    QCoro::Task<> first = store.refresh();
    QCoro::Task<> second = store.refresh();
    QCoro::Task<> third = store.refresh();
    QCoro::Task<> fourth = store.refresh();
    EXPECT_EQ(engine.reads, 1);
    EXPECT_EQ(engine.lastAction, "get_mix_overview");
    EXPECT_TRUE(store.refreshQueued());

    // Ends the first read. The three calls that waited share one follow-up read, which starts
    // within this same advance, so 2 reads are counted and one is still out.
    engine.clock.advanceMs(100);
    EXPECT_EQ(engine.reads, 2);
    // Three compsegs give two starts: the empty one at 16 adds nothing beside the block that
    // starts there.
    EXPECT_EQ(store.blockStarts(), (QList<double>{0, 16}));
    EXPECT_TRUE(store.refreshInFlight());

    engine.clock.advanceMs(1000);
    EXPECT_EQ(engine.reads, 2);
    EXPECT_FALSE(store.refreshInFlight());
    EXPECT_FALSE(store.refreshQueued());
    EXPECT_TRUE(store.surveyLoaded());
}

TEST_F(MixSurveyStoreTest, OnlyAStaleSurveyQueuesAnotherReadWhileOneRuns)
{
    engine.reply = QStringLiteral(R"({"status":"success","compsegs":[]})");
    QCoro::Task<> first = store.refreshIfStale();
    QCoro::Task<> unchanged = store.refreshIfStale();
    engine.clock.advanceMs(1000);
    EXPECT_EQ(engine.reads, 1);

    QCoro::Task<> loaded = store.refreshIfStale();
    EXPECT_EQ(engine.reads, 1);

    // The first mark starts read 2; the second comes while that read is out and queues read 3.
    store.markStale();
    QCoro::Task<> reading = store.refreshIfStale();
    store.markStale();
    QCoro::Task<> queued = store.refreshIfStale();
    engine.clock.advanceMs(1000);
    EXPECT_EQ(engine.reads, 3);
}

TEST_F(MixSurveyStoreTest, AChangeDuringAReadLeavesTheSurveyStaleAfterIt)
{
    engine.reply = QStringLiteral(R"({"status":"success","compsegs":[]})");
    QCoro::Task<> loaded = store.refresh();
    engine.clock.advanceMs(100);
    store.markStale();
    QCoro::Task<> reading = store.refreshIfStale();
    store.markStale();  // the segments changed again while the read was out
    // Read 2 ends, but it began before the second mark, so its result can't clear that mark.
    engine.clock.advanceMs(100);
    EXPECT_TRUE(store.surveyStale());

    QCoro::Task<> again = store.refreshIfStale();
    EXPECT_EQ(engine.reads, 3);
    engine.clock.advanceMs(100);
    EXPECT_FALSE(store.surveyStale());
}

TEST_F(MixSurveyStoreTest, ACompsegWithoutAnIndexFailsTheWholeReadAndEmptiesTheSurvey)
{
    engine.reply = QStringLiteral(R"({"status":"success","compsegs":[{"index":0,"start_downbeat":0,"downbeats":4}]})");
    QCoro::Task<> loaded = store.refresh();
    engine.clock.advanceMs(100);
    ASSERT_TRUE(store.surveyLoaded());

    // Compseg 0 has an index, yet nothing of this reply is kept, and the starts of the earlier
    // load go too.
    engine.reply = QStringLiteral(R"({"status":"success","compsegs":[{"index":0,"start_downbeat":0},{"start_downbeat":4}]})");
    QCoro::Task<> failed = store.refresh();
    engine.clock.advanceMs(100);
    EXPECT_FALSE(store.surveyLoaded());
    EXPECT_TRUE(store.blockStarts().isEmpty());
}

}  // namespace
