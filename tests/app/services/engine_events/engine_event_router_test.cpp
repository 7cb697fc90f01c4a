/*
 * Sends pushes through a simulated engine link and checks where the router lets them land: in a
 * store, as a signal, as a follow-up request or in a failure counter. Each test begins on a
 * connected link whose list of received frames was emptied. The outcome is then read from the
 * stores, the signal spies, the log and the actions that the simulated engine received. Two
 * counters are kept apart: droppedMessageCount for content that cannot be read, and
 * unhandledPushCount for pushes that nothing here could apply.
 */
#include "services/engine_events/engine_event_router.h"
#include "services/engine_events/overview_refetch.h"
#include "services/mix/mix_status_poller.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/queued_drops_store.h"
#include "state/regenerate_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;

// The returned function keeps a reference to the link, so the link must outlive each store that is
// given one. The frame is moved on into sendRequest() and not copied again.
EngineRequest requestsOf(WebSocketService& link)
{
    return [&link](OrderedJson frame, std::chrono::milliseconds timeout) { return link.sendRequest(std::move(frame), timeout); };
}

class EngineEventRouterTest : public EngineLinkFixture {
protected:
    // Connecting makes the client send requests of its own. The list is cleared after that, so the
    // counts in the tests cover just what the pushes caused.
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectPastColdOpen();
        sim.clearReceived();
    }

    // Counts the requests for one action since the last clearReceived(), not since the last push.
    [[nodiscard]] long sentCount(const std::string& action) const
    {
        const std::vector<std::string> names = receivedActionNames();
        return std::count(names.begin(), names.end(), action);
    }

    // Succeeds as soon as at least `count` requests are in. It cannot show that no more will
    // follow, so tests that need an exact number call settle() and then compare sentCount().
    [[nodiscard]] bool waitForSent(const std::string& action, long count = 1)
    {
        return TestSupport::waitUntil([&] { return sentCount(action) >= count; });
    }

    // The order of these members matters, because C++ builds them from top to bottom. The poller
    // needs mixStatus, two stores copy or use `connected`, eligiblePool calls the poller, and the
    // router takes pointers to the stores. As the last member, the router is also destroyed first,
    // while its sinks still exist.
    const ConnectedProbe connected = [this] { return service.isConnected(); };
    MixStatusStore mixStatus{clock};
    MixStatusPoller poller{service, mixStatus, &mixStore};
    QueuedDropsStore queuedDrops{requestsOf(service)};
    MixOverviewStore overview{requestsOf(service), connected};
    MixLibraryStore mixLibrary{requestsOf(service)};
    // A refresh of this store goes through the poller, which is why the tests recognise it by a
    // get_mix_status request.
    EligiblePoolStore eligiblePool{[this] { return poller.requestGetMixStatus(); }, connected};
    EngineEventLogStore eventLog;
    ReadinessStore readiness;
    EngineEventRouter router{service, EngineEventRouter::Sinks{&mixStore, &mixStatus, &poller, &eligiblePool, &queuedDrops,
                                                               &eventLog, &readiness, &overview, &mixLibrary, nullptr}};
};

// Declared early because the two types need each other: LandingCase names this class in its check,
// and the class takes LandingCase as its parameter.
class EventLandingTest;

struct LandingCase {
    const char* name;
    Frame push;
    // Returns true if the push arrived. The fixture is passed as non-const because some checks
    // wait for a request through sent(), which runs the event loop.
    std::function<bool(EventLandingTest&)> landed;
};

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class EventLandingTest : public EngineEventRouterTest, public ::testing::WithParamInterface<LandingCase> {
public:
    // Gives the test's checks access to the fixture's stores.
    MixStore& mix() { return mixStore; }
    const MixStatusStore& status() const { return mixStatus; }
    const QueuedDropsStore& drops() const { return queuedDrops; }
    const EngineEventLogStore& events() const { return eventLog; }
    const ReadinessStore& rollup() const { return readiness; }
    bool sent(const std::string& action) { return waitForSent(action); }
};

TEST_P(EventLandingTest, ReachesItsStore)
{
    push(GetParam().push);
    EXPECT_TRUE(GetParam().landed(*this));
    // A push that landed must not also be counted as a failure, so both counters stay at zero for
    // all rows.
    EXPECT_EQ(service.droppedMessageCount(), 0);
    EXPECT_EQ(service.unhandledPushCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Events, EventLandingTest,
    ::testing::Values(
        LandingCase{"target_bpm", {{"event", "target_bpm_changed"}, {"target_bpm", 124.5}},
                    [](EventLandingTest& t) { return t.mix().targetBpm() == 124.5; }},
        LandingCase{"engine_health", {{"event", "engine_health_changed"}, {"engine_health", "degraded"}},
                    [](EventLandingTest& t) { return t.mix().engineHealth() == QStringLiteral("degraded") && t.sent("get_audio_health"); }},
        LandingCase{"engine_health_not_text_still_asks_audio_health", {{"event", "engine_health_changed"}, {"engine_health", 3}},
                    [](EventLandingTest& t) { return t.sent("get_audio_health"); }},
        LandingCase{"activation", {{"event", "activation_changed"}, {"phase", "activating"}, {"activation_id", "a1"}},
                    [](EventLandingTest& t) { return t.status().activation().has_value(); }},
        LandingCase{"pool_changed_refreshes_eligible_pool", {{"event", "pool_changed"}, {"collection", "vocals"}},
                    [](EventLandingTest& t) { return t.sent("get_mix_status"); }},
        LandingCase{"queued_drops_state", {{"event", "queued_drops_state_changed"}}, [](EventLandingTest& t) { return t.sent("get_queued_drops"); }},
        LandingCase{"queued_drop_event",
                    {{"event", "queued_drop_event"}, {"event_type", "skipped"}, {"drop_id", "d7"}, {"reason", "late"}},
                    [](EventLandingTest& t) { return t.drops().latestEvents().contains(QStringLiteral("d7")) && t.events().events().size() == 1
                          && t.events().events().first().kind() == EngineEventKind::queuedDropSkipped; }},
        LandingCase{"readiness_snapshot",
                    {{"event", "readiness_snapshot"},
                     {"readiness", {{"total", 10}, {"metadata_ready", 4}, {"mix_ready", 3}, {"main_ready", 2}}}},
                    [](EventLandingTest& t) { return t.rollup().total() == 10 && t.rollup().mixReady() == 3 && t.rollup().mainReady() == 2; }},
        LandingCase{"stem_decode_failure", {{"event", "stem_decode_failure"}, {"total", 3}, {"clip", "c1"}},
                    [](EventLandingTest& t) { return t.mix().stemDecodeFailureTotal() == 3; }},
        LandingCase{"stem_decode_failure_real_total_ignored", {{"event", "stem_decode_failure"}, {"total", 2.0}},
                    [](EventLandingTest& t) { return t.mix().stemDecodeFailureTotal() == 0; }},
        LandingCase{"audio_dropout", {{"event", "audio_dropout"}, {"kind", "start"}, {"wall_seconds", 1.5}},
                    [](EventLandingTest& t) { return t.mix().audioDropoutCount() == 1; }},
        LandingCase{"backpressure_first_largest_stall_reason",
                    {{"event", "generation_backpressure"},
                     {"state", "distress"},
                     {"trigger", "famine"},
                     {"backbone_stall", {{"active", true}, {"reasons", {{"a", 2}, {"b", 5}, {"c", 5}}}}}},
                    [](EventLandingTest& t) { return t.mix().backpressure().state() == QStringLiteral("distress")
                          && t.mix().backpressure().backboneStallReason() == QStringLiteral("b")
                          && t.mix().backpressure().trigger() == QStringLiteral("famine"); }},
        LandingCase{"backpressure_no_positive_stall_reason",
                    {{"event", "generation_backpressure"},
                     {"state", "ok"},
                     {"backbone_stall", {{"active", false}, {"reasons", {{"a", 0}}}}}},
                    [](EventLandingTest& t) { return t.mix().backpressure().state() == QStringLiteral("ok")
                          && !t.mix().backpressure().backboneStallReason(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineEventRouterTest, PoolChangeOfAnUnknownCollectionIsDroppedAndCounted)
{
    // The spy shows that the store was left alone, beyond the missing request checked below.
    QSignalSpy statusChanged(&mixStatus, &MixStatusStore::changed);
    push({{"event", "pool_changed"}, {"collection", "karaoke"}});
    // Gives a wrongly sent request time to arrive; without it the zero count below could pass too
    // early.
    settle();

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("pool_changed for unknown collection=karaoke — dropped (droppedMessageCount=1)")).size(), 1);
    EXPECT_EQ(statusChanged.count(), 0);
    EXPECT_EQ(sentCount("get_mix_status"), 0);
}

TEST_F(EngineEventRouterTest, NewMixNameClearsTheOverviewAndReloadsMixesStatusAndOverview)
{
    // Counts real changes of mix. It must go to 1 for the first "Friday" and stay there for the
    // repeated name and for the name that is not text.
    QSignalSpy switched(&router, &EngineEventRouter::mixSwitched);
    QSignalSpy overviewChanged(&overview, &MixOverviewStore::changed);
    // The overview request needs a reply, or the first reload would not end and the wait further
    // down would fail.
    sim.reply(QStringLiteral("get_mix_overview"), {{"status", "success"}});
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "Friday"}}}});

    ASSERT_TRUE(waitForSent("get_mix_overview") && waitForSent("list_mixes") && waitForSent("get_mix_status"));
    EXPECT_EQ(switched.count(), 1);
    // A lower bound is used because both the clearing and the later reload may signal a change.
    EXPECT_GE(overviewChanged.count(), 1);
    EXPECT_EQ(router.lastMixName(), QStringLiteral("Friday"));

    // The same mix a second later: the overview is asked again once its
    // first reload ended, the status and saved mixes are not.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !router.overviewRefetch().running(); }));
    clock.advanceMs(1'000);
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "Friday"}}}});
    ASSERT_TRUE(waitForSent("get_mix_overview", 2));
    // The second overview request has arrived by now. Settling gives stray list_mixes or
    // get_mix_status requests time to show up before they are counted.
    settle();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(sentCount("list_mixes"), 1);
    EXPECT_EQ(sentCount("get_mix_status"), 1);

    // A name that is not text is no switch and keeps the last name.
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", 7}}}});
    settle();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(router.lastMixName(), QStringLiteral("Friday"));
}

TEST_F(EngineEventRouterTest, TenViewsDuringAnOverviewReloadCauseOneMore)
{
    // With the reply withheld, the first reload stays in flight while the further views come in.
    sim.withhold(QStringLiteral("get_mix_overview"));
    push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "A"}}}});
    ASSERT_TRUE(waitForSent("get_mix_overview"));
    for (int i = 0; i < 10; ++i)
        push({{"event", "mix_view_updated"}, {"mix_content", {{"mix_name", "A"}}}});
    settle();
    // Ten more views have been handled, but none may start a second request while the first is
    // unanswered.
    EXPECT_EQ(sentCount("get_mix_overview"), 1);

    // Withholding has to end before the first reply is sent below. That reply triggers the
    // follow-up reload, which would otherwise stay unanswered too and keep running() true.
    sim.clearScripts();
    sim.reply(QStringLiteral("get_mix_overview"), {{"status", "success"}});
    // The withheld request is answered by hand, so its id must be taken from the received frames.
    // There is exactly one such request at this point, as checked above.
    const std::string firstId = [&] {
        for (const EngineSim::ReceivedFrame& entry : sim.received()) {
            if (entry.frame.value("action", std::string()) == "get_mix_overview")
                return entry.frame.value("request_id", std::string());
        }
        return std::string();
    }();
    // A reply is matched by request_id, so this ends the first reload and lets the remembered one
    // start.
    sim.send(sim.lastClient(), {{"request_id", firstId}, {"status", "success"}});

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !router.overviewRefetch().running() && sentCount("get_mix_overview") == 2; }));
    // Ten views must be folded into one further reload. A third request would come only after the
    // second had ended, so the count is taken again after settling.
    settle();
    EXPECT_EQ(sentCount("get_mix_overview"), 2);
}

TEST_F(EngineEventRouterTest, ScanStagesMarkTheCatalogueOrAskForCapabilities)
{
    QSignalSpy catalogChanged(&router, &EngineEventRouter::libraryCatalogChanged);
    // This stage means that the catalogue changed, which is announced by a signal and needs no
    // request.
    push({{"event", "scan_progress"}, {"stage", "localize_completed"}});
    settle();
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(sentCount("get_engine_capabilities"), 0);

    // An error asks the engine for its capabilities instead, and the catalogue signal stays at its
    // count of 1.
    push({{"event", "scan_progress"}, {"stage", "error"}});
    EXPECT_TRUE(waitForSent("get_engine_capabilities"));
    EXPECT_EQ(catalogChanged.count(), 1);
}

TEST_F(EngineEventRouterTest, RequestEventsAndQualityBroadcastReachTheirListeners)
{
    QSignalSpy fulfilled(&router, &EngineEventRouter::requestFulfilled);
    QSignalSpy stateChanged(&router, &EngineEventRouter::requestStateChanged);
    QSignalSpy quality(&router, &EngineEventRouter::mixQualityBroadcast);

    // This is the complete form, with both a clip id and a time. The time is sent as the integer
    // 12 and must arrive as the double 12.0.
    push({{"event", "request_event"}, {"event_type", "fulfilled"}, {"collection", "main"}, {"clip_id", "c9"}, {"fulfilled_at", 12}});
    // This event and the next push each raise requestStateChanged, giving the expected count of 2.
    // The fulfilled events add nothing to it.
    push({{"event", "request_event"}, {"event_type", "playing"}});
    push({{"event", "request_state_changed"}});
    push({{"event", "mix_quality_changed"}, {"mix_quality", "high"}});
    // Without a clip_id there is nothing to report as fulfilled. The push is logged and otherwise
    // ignored, so requestFulfilled stays at 1 and the dropped counter at 0.
    push({{"event", "request_event"}, {"event_type", "fulfilled"}, {"collection", "main"}});

    // Asserted, not expected, because first() on an empty spy would be invalid.
    ASSERT_EQ(fulfilled.count(), 1);
    EXPECT_EQ(fulfilled.first().at(1).toString(), QStringLiteral("c9"));
    EXPECT_EQ(fulfilled.first().at(2).value<std::optional<double>>(), std::optional<double>(12.0));
    EXPECT_EQ(stateChanged.count(), 2);
    ASSERT_EQ(quality.count(), 1);
    EXPECT_EQ(quality.first().at(0).toString(), QStringLiteral("high"));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "dropping unparseable request_event push (event_type=fulfilled, collection=main, clip_id=null)")));
    EXPECT_EQ(service.droppedMessageCount(), 0);
}

TEST_F(EngineEventRouterTest, TransitionTheStoreRefusesIsCountedAsUnhandled)
{
    // The push names no transition, so the store has nothing it could start. It counts as
    // unhandled and not as dropped, and the log shows the absent id as null.
    push({{"event", "transition_event"}, {"event_type", "transition_started"}});
    EXPECT_EQ(service.unhandledPushCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "transition_event this build cannot apply (event_type=transition_started, transition_id=null) (unhandledPushCount=1)")));
}

struct MalformedCase {
    const char* name;
    Frame push;
    // UTF-8 text, since some of the messages contain a dash outside ASCII; the test converts it
    // with fromUtf8().
    const char* logged;
};

class MalformedEventTest : public EngineEventRouterTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedEventTest, IsDroppedLoggedAndCountedLeavingTheStores)
{
    // The spies must exist before the push, as they record only signals sent after their creation.
    QSignalSpy mixChanged(&mixStore, &MixStore::changed);
    QSignalSpy readinessChanged(&readiness, &ReadinessStore::changed);
    QSignalSpy fulfilled(&router, &EngineEventRouter::requestFulfilled);

    push(GetParam().push);

    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QString::fromUtf8(GetParam().logged)));
    EXPECT_EQ(mixChanged.count(), 0);
    EXPECT_EQ(readinessChanged.count(), 0);
    // A snapshot with one bad count must not be applied in part, so the store still counts as
    // never filled.
    EXPECT_FALSE(readiness.hydrated());
    EXPECT_EQ(fulfilled.count(), 0);
}

// Two kinds of message are expected. Where the handler checks the field itself, the log names the
// field and its value, as with state=5 or kind=false. For a bad readiness count or fulfilled_at
// the general line about a malformed frame appears instead. Both paths raise the same counter to
// 1.
INSTANTIATE_TEST_SUITE_P(
    Events, MalformedEventTest,
    ::testing::Values(
        MalformedCase{"backpressure_state_not_text",
                      {{"event", "generation_backpressure"}, {"state", 5}},
                      "generation_backpressure carried a non-string state=5 — dropped (droppedMessageCount=1)"},
        MalformedCase{"readiness_count_not_a_number",
                      {{"event", "readiness_snapshot"}, {"readiness", {{"total", "many"}, {"metadata_ready", 1}, {"mix_ready", 1}}}},
                      "dropping malformed/unhandled inbound frame (droppedMessageCount=1)"},
        MalformedCase{"fulfilled_at_not_a_number",
                      {{"event", "request_event"},
                       {"event_type", "fulfilled"},
                       {"collection", "main"},
                       {"clip_id", "c1"},
                       {"fulfilled_at", "soon"}},
                      "dropping malformed/unhandled inbound frame (droppedMessageCount=1)"},
        MalformedCase{"audio_dropout_kind_not_text",
                      {{"event", "audio_dropout"}, {"kind", false}},
                      "audio_dropout carried a non-string kind=false — dropped (droppedMessageCount=1)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineEventRouterTest, OverlayLossIsKeptWhenTheRestOfTheBackpressureIsDropped)
{
    // Frame() is a JSON null, so the state is unreadable and the push is dropped. The overlay loss
    // must already have been taken over by then, which leaves its total at 9. The fractional "new"
    // value does not get in the way.
    push({{"event", "generation_backpressure"}, {"overlay_loss", {{"new", 2.7}, {"total", 9}}}, {"state", Frame()}});
    EXPECT_EQ(mixStore.overlayLossTotal(), 9);
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("generation_backpressure carried a non-string state=null")));
}

TEST_F(EngineEventRouterTest, WorkerHealthAndAudioWindowsReachTheLinksHealth)
{
    // The counters run on through the whole test: this push brings the dropped count to 1, and the
    // last one brings it to 2.
    push({{"event", "worker_health_changed"}, {"worker", "mix_manager"}, {"worker_health", 4}});
    EXPECT_EQ(service.droppedMessageCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "worker_health_changed for mix_manager carried a non-string worker_health=4 — dropped (droppedMessageCount=1)")));

    // The health value is readable text this time, but no handler takes this worker, so the push
    // is unhandled and not dropped.
    push({{"event", "worker_health_changed"}, {"worker", "indexer"}, {"worker_health", "ok"}});
    EXPECT_EQ(service.unhandledPushCount(), 1);

    // A degraded context opens a window that stays listed until a push with degraded=false for the
    // same context removes it.
    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", true}, {"cause", "zero_residents"}});
    EXPECT_EQ(service.acsWindows().value().windows().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("ACS window collapsed")));
    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", false}});
    EXPECT_TRUE(service.acsWindows().value().windows().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("ACS window recovered")));

    // The text "yes" is not accepted as a flag. It is counted as dropped and not guessed to be
    // true.
    push({{"event", "acs_degraded"}, {"context", "main"}, {"degraded", "yes"}});
    EXPECT_EQ(service.droppedMessageCount(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "acs_degraded carried no readable `degraded` flag (degraded=yes) — dropped (droppedMessageCount=2)")));
}

TEST_F(EngineEventRouterTest, ScanProgressReachesTheInstalledScanStoreUntilItIsTakenOut)
{
    ScanLibraryStore scan;
    ScanLibraryStore other;
    // The router is handed a plain pointer and the test keeps the store, so the store has to be
    // taken out again when it should hear no more.
    router.setScanLibraryStore(&scan);
    push({{"event", "scan_progress"}, {"progress_event_id", "p1"}, {"stage", "started"}, {"total", 40}});
    EXPECT_EQ(scan.stage(), ScanStage::scanning);
    EXPECT_EQ(scan.state().total, 40);
    EXPECT_TRUE(mixStore.libraryResume().processing) << "the live mix store still hears of the scan";

    // Clearing names the store it means. An owner that goes away late therefore cannot remove a
    // store that somebody else has installed since.
    router.clearScanLibraryStore(&other);
    EXPECT_EQ(router.scanLibraryStore(), &scan) << "clearing another store leaves the installed one";
    router.clearScanLibraryStore(&scan);
    EXPECT_EQ(router.scanLibraryStore(), nullptr);
    // Index 3 would move the scanned count if the push still reached the store, so a count of 0
    // proves that it is detached.
    push({{"event", "scan_progress"}, {"progress_event_id", "p1"}, {"stage", "progress"}, {"index", 3}, {"total", 40}});
    EXPECT_EQ(scan.state().scanned, 0);
}

TEST_F(EngineEventRouterTest, NoOnboardingNeededIsHeldWhileTheFirstRunScanRuns)
{
    ScanLibraryStore scan;
    router.setScanLibraryStore(&scan);
    // Passes a function and not the store, so the store installed at the time of the question is
    // the one consulted.
    capabilityReprobe.setScanStoreSource([this] { return router.scanLibraryStore(); });
    mixStore.setNeedsLibraryOnboarding(true);
    // Marks the scan as running before the engine's answer comes in, which is the condition for
    // holding that answer back.
    scan.startScan();

    // This frame has no "event" field: it is a capabilities message. While the scan runs, its
    // false is held and the flag set above stays true.
    push({{"supports_transport", true}, {"needs_library_onboarding", false}});
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), true);
    EXPECT_TRUE(log.contains(QStringLiteral("held needs_library_onboarding=false — the first-run scan is still running")));

    // An error ends the scan just as completion would for this purpose, so the same answer pushed
    // again now takes effect.
    scan.recordError(QStringLiteral("stopped"));
    push({{"supports_transport", true}, {"needs_library_onboarding", false}});
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), false) << "a scan that ended no longer holds the answer";
}

}  // namespace
