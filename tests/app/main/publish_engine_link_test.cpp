/*
 * Checks what publishing the engine link puts into the registry, and that the published parts work
 * together. The first test needs no engine: it looks the parts up, then connects and disconnects
 * to see the stores follow. The fixture connects the same parts to a simulated engine, and its
 * tests follow a push or a reply through the link into a store. Socket traffic has to be waited
 * for, while delays on the virtual clock pass when a test advances it.
 */
#include "main/publish_engine_link.h"
#include "main/publish_support_services.h"
#include "engine_sim.h"
#include "library_query_responder.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/field_sort.h"
#include "platform/virtual_clock.h"
#include "services/app_log/engine_event_log_binder.h"
#include "services/app_log/engine_event_log_persistence.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_store_feed.h"
#include "services/mix/roll_edit_sender.h"
#include "services/support/support_services.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/engine_event_log_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "utils/provider_registry.h"

#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(PublishEngineLink, PublishesTheLinkItsStoresAndTheirFeedersAndDialsNothing)
{
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    ProviderRegistry providers;

    publishEngineLink(providers, clock, hostIdentity);

    WebSocketService* const link = providers.find<WebSocketService>();
    MixStore* const mix = providers.find<MixStore>();
    EngineEventLogStore* const events = providers.find<EngineEventLogStore>();
    // The three pointers used further down are asserted; the others are only expected, so one
    // missing part does not hide the next.
    ASSERT_NE(link, nullptr);
    ASSERT_NE(mix, nullptr);
    ASSERT_NE(events, nullptr);
    EXPECT_NE(providers.find<ReadinessStore>(), nullptr);
    EXPECT_NE(providers.find<UpdateNudgeStore>(), nullptr);
    EXPECT_NE(providers.find<MixStatusStore>(), nullptr);
    EXPECT_NE(providers.find<MixStoreFeed>(), nullptr);
    EXPECT_NE(providers.find<CapabilityReprobe>(), nullptr);
    EXPECT_NE(providers.find<EngineEventLogBinder>(), nullptr);
    EXPECT_NE(providers.find<MixStatusPoller>(), nullptr);
    EXPECT_NE(providers.find<BootStateHydrator>(), nullptr);
    EXPECT_NE(providers.find<UpdateNudgeRefresher>(), nullptr);
    EXPECT_NE(providers.find<RollEditSender>(), nullptr);
    // An empty URL and no pending timer show that publishing alone neither picks an address nor
    // schedules a dial.
    EXPECT_TRUE(link->url().isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0U);

    // The feeders follow the link: a connect shows its address and binds the event log to it.
    link->connect(QStringLiteral("127.0.0.1"), 9);
    // No wait comes between the connect and these checks, so address, status and log key must be
    // set within the call itself. Whether an engine answers does not matter.
    EXPECT_EQ(mix->wsServerAddress(), QStringLiteral("127.0.0.1:9"));
    EXPECT_EQ(mix->wsStatus(), MixStore::kStatusReconnecting);
    EXPECT_EQ(events->key(), QStringLiteral("127.0.0.1:9"));
    link->disconnect();
    EXPECT_EQ(mix->wsStatus(), MixStore::kStatusDisconnected);
}

// The published link, stores and feeders connected to the test engine.
class PublishedLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.listen());
        // Registered before the link connects, so a playback query cannot arrive ahead of its
        // answer.
        sim.reply(QStringLiteral("get_playback_state"), {{"status", "success"}, {"playback", {{"current_downbeat", 1.0}}}});
        publishEngineLink(providers, clock, hostIdentity);
        link = providers.find<WebSocketService>();
        MixStore* const mix = providers.find<MixStore>();
        mix->setNeedsLibraryOnboarding(false);
        // The event log reloads what an earlier test process stored under the
        // same address; no live process holds this port, so its file is stale.
        QFile::remove(EngineEventLogPersistence().fileFor(QStringLiteral("127.0.0.1:%1").arg(sim.port())));
        // Connecting gives the event log its key, as the first test shows, so the stale file has
        // to be removed by now. Old entries would break the exact event count in the recording
        // test.
        link->connect(QStringLiteral("127.0.0.1"), sim.port());
        ASSERT_TRUE(TestSupport::waitUntil([mix] { return mix->isConnected(); }));
    }

    void TearDown() override { link->disconnect(); }

    // Counts since the simulator started and is not reset, so a test has to compare with an
    // earlier count.
    [[nodiscard]] long received(const QString& action) const
    {
        return long(sim.receivedActions(action).size());
    }

    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    EngineSim sim;
    // Declared after the clock, identity and simulator, so the published objects are destroyed
    // before the things they work with. The link pointer below does not own what it points to.
    ProviderRegistry providers;
    WebSocketService* link = nullptr;
};

TEST_F(PublishedLinkTest, TheSongListAsksAgainAfterTheEngineFinishedProcessingOrAScanStage)
{
    LibraryQueryResponder library(12);
    library.serve(sim);
    QueryLibraryStore* const query = providers.find<QueryLibraryStore>();
    ASSERT_NE(query, nullptr);
    TestSupport::run(query->setQuery(ClipQuery(ClipQuery::Parts{
        .fields = {QStringLiteral("identity")},
        .scope = QueryScope::catalog({}),
        .sort = {std::make_shared<const FieldSort>(QStringLiteral("title"), SortDirection::asc)},
    })));
    // Fixes the starting generation, so that a different number later can only come from a new
    // answer.
    ASSERT_EQ(query->storeGeneration(), QStringLiteral("1"));

    const EngineSim::Frame pushes[] = {
        {{"event", "processing_progress"}, {"stage", "completed"}},
        {{"event", "scan_progress"}, {"stage", "analyze_completed"}},
    };
    long asked = received(QStringLiteral("query_clips"));
    for (const EngineSim::Frame& push : pushes) {
        SCOPED_TRACE(push.dump());
        // The generation goes up before the push is sent, so the ask that the push causes is
        // answered with the new number.
        library.bumpStoreGeneration();
        const QString generation = QString::number(library.storeGeneration());
        sim.send(sim.lastClient(), push);
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            // The new ask waits on the virtual clock. The clock moves only when the link has
            // settled and the next timer is due within the catalog delay, converted here from
            // milliseconds to microseconds. Timers further away are not fired, so they cannot add
            // asks of their own.
            const qint64 due = clock.nextDueInUs();
            if (TestSupport::linkSettled(sim, *link) && due >= 0 && due <= QueryLibraryStore::kCatalogChangeDelayMs * 1000)
                clock.advanceUs(due);
            return query->storeGeneration() == generation;
        }));
        // The exact count also fails when one push leads to two asks. The baseline is then read
        // again for the next push.
        EXPECT_EQ(received(QStringLiteral("query_clips")), asked + 1) << "one fresh ask of the first page";
        asked = received(QStringLiteral("query_clips"));
    }
}

TEST_F(PublishedLinkTest, ASavedRecordingLandsInTheEngineEventLog)
{
    publishSupportServices(providers);
    sim.reply(QStringLiteral("save_recording"), {{"status", "success"}, {"path", "/Users/a/Music/take.wav"}});
    // The log is read right after this task ends, with no further wait, so the event must be
    // stored by the time the result is returned.
    const EngineResult<SavedRecording> saved = TestSupport::run(providers.find<SupportServices>()->requests().requestSaveRecording());
    ASSERT_TRUE(saved.ok());

    const QList<EngineEvent>& events = providers.find<EngineEventLogStore>()->events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().kind(), EngineEventKind::saveRecording);
    // The summary keeps only the last part of the path: "/Users/a/Music/take.wav" becomes
    // "take.wav".
    EXPECT_EQ(events.front().summary(), QStringLiteral("take.wav"));
}

}  // namespace
