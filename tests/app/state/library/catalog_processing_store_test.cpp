/*
 * Feeds processing events to the catalogue store and checks the state it derives: the retry flag,
 * the halt, the outcome of each song and the counts. One event can carry several of these at once,
 * so the order in which the store applies its parts decides the result. The second fixture adds a
 * simulated engine that holds its replies back, to check how a refetch behaves when a push
 * overtakes it.
 */
#include "state/library/catalog_processing_store.h"

#include "services/library/library_feed.h"
#include "support/app_log_capture.h"
#include "support/engine_link_fixture.h"
#include "support/parsed_json.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

using TestSupport::ParsedJson;

class CatalogProcessingStoreTest : public ::testing::Test {
protected:
    void apply(const char* json)
    {
        const ParsedJson event(json);
        store.handleProgressEvent(ProcessingProgress::fromJson(event.object()));
    }

    // Counts the matching log lines, because a plain search could not tell one warning from two.
    [[nodiscard]] qsizetype warningsAbout(const QString& fragment)
    {
        qsizetype count = 0;
        for (const QString& line : log.lines())
            count += line.contains(fragment) ? 1 : 0;
        return count;
    }

    AppLogCapture log;
    CatalogProcessingStore store;
};

TEST_F(CatalogProcessingStoreTest, AnInvalidGaveUpCountKeepsTheFlagAndWarnsOnce)
{
    const QString warning = QStringLiteral("processing manifest carried an invalid gave_up count");
    apply(R"({"gave_up":2})");
    EXPECT_TRUE(store.gaveUp());
    // Both -1 and 1.5 are invalid counts, yet together they leave a single warning, and neither
    // clears the flag set by the 2.
    apply(R"({"gave_up":-1})");
    EXPECT_TRUE(store.gaveUp()) << "an invalid count keeps the last retry state";
    apply(R"({"gave_up":1.5})");
    EXPECT_EQ(warningsAbout(warning), 1);
    // The two parts disagree: the reason alone would set the flag and the zero clears it. False
    // therefore shows that the count comes last.
    apply(R"({"not_before":{"reason":"gave_up"},"gave_up":0})");
    EXPECT_FALSE(store.gaveUp()) << "the count is applied after not_before";
    // The same zero count loses here to the fault kind, which is applied after it.
    apply(R"({"gave_up":0,"fault_kind":"gave_up"})");
    EXPECT_TRUE(store.gaveUp()) << "the fault is applied after the manifest";
}

TEST_F(CatalogProcessingStoreTest, SongStagesKeepTheirFailureAndACompletionEndsTheHalt)
{
    apply(R"({"halted":"disk_full","halt_reason":"No space"})");
    // The spaces around the remedy are kept as they came.
    apply(R"({"clip_id":"a","stage":"failed","fault":"decode","remedy":"  Re-rip it  "})");
    ASSERT_TRUE(store.failureFor(QStringLiteral("a")).has_value());
    EXPECT_EQ(store.failureFor(QStringLiteral("a"))->remedy, QStringLiteral("  Re-rip it  "));
    // The completion clears the song's failure in any case, but the halt stays because the same
    // event names it again.
    apply(R"({"clip_id":"a","stage":"completed","halted":"disk_full"})");
    EXPECT_EQ(store.halted(), QStringLiteral("disk_full")) << "a completion that names the halt keeps it";
    EXPECT_FALSE(store.failureFor(QStringLiteral("a")).has_value());
    // This completion says nothing about a halt, so work is evidently running again and the halt
    // ends, though the song is another one.
    apply(R"({"clip_id":"b","stage":"completed"})");
    EXPECT_FALSE(store.halted().has_value());
    EXPECT_EQ(store.statusFor(QStringLiteral("b")), QStringLiteral("ready"));

    apply(R"({"stage":"phase","phase":"stems","index":1,"of":3})");
    EXPECT_FALSE(store.phase().has_value()) << "a phase envelope needs a song id";
}

TEST_F(CatalogProcessingStoreTest, ResetNotifiesOnlyWhenSomethingWasHeld)
{
    QSignalSpy changed(&store, &CatalogProcessingStore::changed);
    store.reset();
    EXPECT_EQ(changed.count(), 0);
    apply(R"({"pending":4,"eta_calibration":{"source":"default"}})");
    EXPECT_TRUE(store.etaIsPreMeasurement());
    store.reset();
    // One signal for the event and one for the reset that dropped its state; the reset of the
    // empty store gave none.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.pending(), 0);
}

// Connects the store to a simulated engine whose processing replies wait in `held` until a test
// sends them, so a test can place a push between request and reply.
class CatalogProcessingRefetchTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);
        answerHeartbeats();
        // Records the request without answering. The handler is in place before the link connects,
        // so no request can miss it.
        sim.handle(QStringLiteral("get_catalog_processing_state"),
                   [this](int client, const EngineSim::Frame& request) { held.push_back({client, request}); });
        connectToSim();
    }

    // The outcome is shared by the caller and the running task, and the task is kept in `tasks`,
    // so a test can watch several refetches side by side.
    std::shared_ptr<TestSupport::Started<void>> startRefetch()
    {
        auto outcome = std::make_shared<TestSupport::Started<void>>();
        tasks.push_back(TestSupport::detail::capture(feed.refetchCatalogProcessing(&store), outcome));
        return outcome;
    }

    CatalogProcessingStore store;
    LibraryFeed feed{service, {}};
    std::vector<std::pair<int, EngineSim::Frame>> held;
    // Declared last, so the tasks are released before the feed and the store they work on.
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(CatalogProcessingRefetchTest, OneRefetchAtATimeAndAPushWinsOverALateReply)
{
    const auto first = startRefetch();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.size() == 1; }));
    const auto second = startRefetch();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return second->done; }));
    // Leaves time for a second request to show up before the count is checked.
    settle();
    EXPECT_EQ(held.size(), 1U) << "a refetch while one waits sends nothing";

    const ParsedJson push(R"({"pending":7,"in_progress":1,"done":2,"failed":0,"live":true})");
    // Arrives while the first reply is still held. The reply then says 3 pending and not live, so
    // 7 and live can only be the push.
    store.handleProgressEvent(ProcessingProgress::fromJson(push.object()));
    sim.sendReply(held[0].first, held[0].second,
                  {{"status", "success"}, {"pending", 3}, {"in_progress", 0}, {"done", 6}, {"failed", 0}, {"live", false}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first->done; }));
    EXPECT_EQ(store.pending(), 7) << "the push came in after the reply was asked for";
    EXPECT_TRUE(store.live());

    // The first refetch has ended, so this one is sent. Its refusal carries no counts; the store
    // keeps the 7 and the log records the miss.
    const auto third = startRefetch();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return held.size() == 2; }));
    sim.sendReply(held[1].first, held[1].second, {{"status", "refused"}, {"code", "warming"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return third->done; }));
    EXPECT_EQ(store.pending(), 7);
    EXPECT_TRUE(log.contains(QStringLiteral("the host did not answer with a processing manifest")));
}

}  // namespace
