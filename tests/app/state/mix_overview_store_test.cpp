/*
 * Drives a MixOverviewStore through mixOverviewLoader and the frame parser, against an engine that
 * plays back planned reply texts. Each test runs requestMixOverview() to its end and then reads
 * the sections, the error sentence and its details. Three failures are told apart: a refusal by
 * the engine, a success reply that can't be read, and no link at all. A loaded overview survives
 * the first two.
 */
#include "state/mix_overview_store.h"

#include "services/mix/mix_overview_loader.h"
#include "services/engine_link/engine_frame_parser.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

// The text is taken by value so that it lives in the coroutine's own frame. The parser is only
// pointed to and must outlive the task.
QCoro::Task<EngineFrame> replyNow(EngineFrameParser* parser, QString text)
{
    co_return parser->parse(text).value();
}

// An engine that answers each overview request with the next planned reply.
class PlannedOverviewEngine {
public:
    // The returned function holds this, so the engine must outlive the store that calls it.
    // Payload and timeout are ignored, and takeFirst() needs a reply in the list, so plan one for
    // each request.
    EngineRequest request()
    {
        return [this](OrderedJson, std::chrono::milliseconds) { return replyNow(&parser, replies.takeFirst()); };
    }

    EngineFrameParser parser;
    QStringList replies;
};

const QString kOverview = QStringLiteral(R"({"status":"success","current_compseg_index":1,
    "clip_directory":{"c1":{"artists":["Robyn"],"title":"Honey"}},
    "compsegs":[{"index":0,"start_downbeat":0,"downbeats":16,"main_clip_id":"c1","selected_vocals":[2],
                 "mashes":[{"stem":"Vocals","mash_index":2,"clip_id":"c1"},{"stem":"drums","mash_index":3,"clip_id":"c1"}]},
                {"index":1,"is_empty":true,"selected_vocals":[4,"x"]}]})");

TEST(MixOverviewStoreTest, ABusyRefusalKeepsTheLoadedOverviewAsStaleUntilTheNextSuccess)
{
    PlannedOverviewEngine engine;
    engine.replies = {kOverview, QStringLiteral(R"({"status":"error","code":"busy"})"), kOverview};
    MixOverviewStore store(mixOverviewLoader(engine.request()), [] { return true; });

    (void)TestSupport::run(store.requestMixOverview());
    ASSERT_EQ(store.compsegs().size(), 1);  // the empty section is left out
    EXPECT_EQ(store.compsegs().first().mainLabel, QStringLiteral("Robyn — Honey"));
    // Of the two mashes, the "Vocals" one counts and the drums one does not.
    EXPECT_EQ(store.compsegs().first().vocalMashes.size(), 1);
    EXPECT_EQ(store.currentCompsegIndex(), std::nullopt);  // index 1 is past the one section kept
    // Selected vocals are kept under the engine's index even for the section left out, and the
    // entry that is no number is dropped: [4,"x"] gives {4}.
    EXPECT_EQ(store.selectedVocals().value(1), QList<qint64>{4});

    const EngineResult<void> refused = TestSupport::run(store.requestMixOverview());
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().isRefusal()) << "the engine answered";
    EXPECT_TRUE(store.overviewStale());
    EXPECT_EQ(store.compsegs().size(), 1);
    EXPECT_EQ(store.errorText(),
              QStringLiteral("Couldn't load the mix because the host is busy. Try again in a moment."));

    (void)TestSupport::run(store.requestMixOverview());
    EXPECT_FALSE(store.overviewStale());
    EXPECT_EQ(store.errorText(), std::nullopt);
}

TEST(MixOverviewStoreTest, ASuccessWithoutASectionListIsALoadFailureThatKeepsTheOverview)
{
    PlannedOverviewEngine engine;
    engine.replies = {kOverview, QStringLiteral(R"({"status":"success"})")};
    MixOverviewStore store(mixOverviewLoader(engine.request()), [] { return true; });
    (void)TestSupport::run(store.requestMixOverview());

    const EngineResult<void> unread = TestSupport::run(store.requestMixOverview());
    ASSERT_FALSE(unread.ok());
    // The reply says success, so the failure arises in reading it and gets the code malformed. The
    // section loaded before stays, yet without the stale mark that a refusal sets.
    EXPECT_EQ(unread.error().code(), EngineFailure::Code::malformed);
    EXPECT_EQ(store.errorText(), MixOverviewStore::kLoadFailed);
    EXPECT_EQ(store.errorDetails(), QStringLiteral("applyMixOverviewPayload: missing compsegs list in payload"));
    EXPECT_EQ(store.compsegs().size(), 1);
    EXPECT_FALSE(store.overviewStale()) << "an unreadable answer is no refusal";
}

TEST(MixOverviewStoreTest, WithoutALinkTheStoreStaysEmptyWithTheDisconnectedSentence)
{
    MixOverviewStore store;
    const EngineResult<void> unbound = TestSupport::run(store.requestMixOverview());
    ASSERT_FALSE(unbound.ok());
    EXPECT_EQ(unbound.error().code(), EngineFailure::Code::notConnected);
    EXPECT_FALSE(store.overviewLoaded());
    EXPECT_EQ(store.errorText(), QStringLiteral("Not connected to the host. Couldn't load the mix."));
    EXPECT_EQ(store.errorDetails(),
              QStringLiteral("requestMixOverview: WebSocket not bound; overview fetch requires a live engine connection"));
}

}  // namespace
