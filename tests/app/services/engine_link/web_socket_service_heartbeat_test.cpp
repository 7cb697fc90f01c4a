/*
 * Checks what the link sends on each beat and what it makes of the answers: playback and engine
 * state requests, loss counters sent along when due, and mix status reads that are limited in rate
 * or set off by a change of state. The fixture rebuilds the timing from the order of the frames
 * the engine received, so no clock readings are compared for it. Beats come from advancing the
 * virtual clock, and waits let the sockets catch up. The last two tests run the stamp store and
 * the counter cadence alone, without a link.
 */
#include "services/engine_link/heartbeat_stamps.h"
#include "services/engine_link/wire_stats_cadence.h"
#include "services/mix/mix_status_poller.h"
#include "state/mix_status_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

const QString kMixStatus = QStringLiteral("get_mix_status");

class EngineHeartbeatTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);  // no capability re-probe in these tests
        // The flag is true so that a test can see the reply arrive in the mix store as well as in
        // the mix status store.
        sim.reply(kMixStatus, {{"status", "success"}, {"audio", {{"stream_dead", true}}}});
    }

    // For each get_mix_status the engine received, how many beats had gone out before it.
    [[nodiscard]] std::vector<int> beatsBeforeEachMixStatus() const
    {
        std::vector<int> beats;
        int beat = 0;
        // Counts only get_playback_state as a beat, because a normal beat also sends
        // get_engine_state and would otherwise count twice. Three playback requests followed by a
        // mix status request give 3. Guest links send no playback request, so this count does not
        // work for them.
        for (const EngineSim::ReceivedFrame& entry : sim.received()) {
            const std::string action = entry.frame.value("action", std::string());
            if (action == "get_playback_state")
                ++beat;
            else if (action == "get_mix_status")
                beats.push_back(beat);
        }
        return beats;
    }

    MixStatusStore mixStatus;
    MixStatusPoller poller{service, mixStatus, &mixStore};
};

// Follows twelve beats on one link. The first nine show the regular rhythm, and the last three
// show how a read asked for elsewhere holds back the one that beat 12 would have made.
TEST_F(EngineHeartbeatTest, BeatsCarryWireStatsFirstAndAskForTheMixStatusEveryThirdBeatAtMostEveryThreeSeconds)
{
    answerHeartbeats();
    connectToSim();
    // The burst takes client_seq 0 to 4, which is why the first beat below carries 5 in its id,
    // its frame count and its sequence number.
    ASSERT_TRUE(waitForReceived(5));

    ASSERT_TRUE(advanceAnsweringBeats(9 * EngineHeartbeat::kIntervalMs));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return beatsBeforeEachMixStatus().size() == 3; }));
    // Each read follows the playback request of its own beat, so the third beat gives 3 and not 2.
    EXPECT_EQ(beatsBeforeEachMixStatus(), (std::vector<int>{3, 6, 9}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStatus.hasStatus() && mixStore.audioStreamDead(); }));

    const auto beats = sim.receivedActions(QStringLiteral("get_playback_state"));
    ASSERT_EQ(beats.size(), 9U);
    EXPECT_EQ(beats[0].dump(),
              R"({"action":"get_playback_state","request_id":"hb5","wire_stats":{"frames":5,"unacked":0,"wire":0,)"
              R"("host":0,"unknown":0,"busy_dropped":0,"redelivered":0,"superseded":0,"gave_up":0,"expected_refusals":0},)"
              R"("client_seq":5})");
    EXPECT_FALSE(beats[1].contains("wire_stats")) << "nothing changed since the first beat";
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_engine_state")).size(), 9U);
    // Compares the whole filtered list, so a second counter line during the nine beats would fail
    // the test.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[ws-stats]")),
              QStringList{QStringLiteral(
                  R"([info] [ws-stats] reliability counters {"dropped_frames":0,"unhandled_pushes":0,"unacked":0,"wire":0,)"
                  R"("host":0,"unknown":0,"busy_dropped":0,"redelivered":0,"superseded":0,"gave_up":0,"expected_refusals":0})")})
        << "the first beat logs the counters; unchanged ones are not logged again";

    // Beat 12 comes a second after a mix status asked by someone else: it does not ask again.
    ASSERT_TRUE(advanceAnsweringBeats(2 * EngineHeartbeat::kIntervalMs));
    clock.advanceMs(1000);
    // Goes through the same poller as the beats do, so its time counts for the limit on their
    // reads.
    const auto asked = startRequest(poller.requestGetMixStatus());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked->done; }));
    ASSERT_TRUE(asked->reply);
    ASSERT_TRUE(advanceAnsweringBeats(EngineHeartbeat::kIntervalMs));
    settle();
    // Three reads came from beats 3, 6 and 9 and one from the direct request. That the last entry
    // is 11 shows it was the direct one and that beat 12 added none.
    EXPECT_EQ(sim.receivedActions(kMixStatus).size(), 4U);
    EXPECT_EQ(beatsBeforeEachMixStatus().back(), 11);
}

// The first state seen on a socket only sets the baseline. After that, audio turning ready or a
// flip of the play flag triggers a read, while a repeated state or a missing flag does not.
TEST_F(EngineHeartbeatTest, APlayOrReadyEdgeOfTheEngineStateReadsTheMixStatusAtOnce)
{
    connectToSim();
    ASSERT_TRUE(waitForReceived(5));
    struct Push {
        const char* name;
        Frame state;
        // A running total over the table, not the number for this push: a row that repeats the
        // figure above it expects no new request.
        std::size_t mixStatusRequests;
    };
    const Push pushes[] = {
        {"first_reading_of_the_socket", {{"audio_state", "waking"}, {"is_playing", false}}, 0},
        {"audio_turns_ready", {{"audio_state", "ready"}, {"is_playing", false}}, 1},
        {"nothing_changes", {{"audio_state", "ready"}, {"is_playing", false}}, 1},
        {"play_flips", {{"audio_state", "ready"}, {"is_playing", true}}, 2},
        {"playing_unknown", {{"audio_state", "ready"}}, 2},
    };
    for (const Push& push : pushes) {
        SCOPED_TRACE(push.name);
        clock.advanceMs(1);  // so the push's arrival shows in the inbound time
        sim.send(sim.lastClient(), {{"status", "success"}, {"state", push.state}});
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.lastInboundMs() == clock.monotonicMs(); }));
        // Waits for at least the expected number, then settles and checks for exactly that number,
        // so a surplus request has time to show up.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(kMixStatus).size() >= push.mixStatusRequests; }));
        settle();
        EXPECT_EQ(sim.receivedActions(kMixStatus).size(), push.mixStatusRequests);
    }
    EXPECT_TRUE(log.contains(QStringLiteral(
        "[info] [ws] engine state edge (playing false to false, audio waking to ready): reading mix status now")));
    EXPECT_EQ(service.droppedMessageCount(), 0) << "engine-state answers are routed, not dropped";
}

TEST_F(EngineHeartbeatTest, AGuestBeatsWithTheEngineStateAloneAndTakesItsPlayheadWithTheRoundTrip)
{
    // Set before connecting, because the burst goes out on connect and a guest must not send it.
    service.setGuestMode(true);
    std::vector<std::pair<int, Frame>> asked;
    // Collects the requests without answering them, so the test decides when the reply goes out.
    sim.handle(QStringLiteral("get_engine_state"), [&](int client, const Frame& request) { asked.emplace_back(client, request); });
    connectToSim();

    clock.advanceMs(EngineHeartbeat::kIntervalMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked.size() == 1; }));
    EXPECT_EQ(receivedActionNames(), std::vector<std::string>{"get_engine_state"}) << "no cold-open burst for a guest";
    EXPECT_EQ(EngineSim::requestIdOf(asked[0].second).left(2), QStringLiteral("hb"));

    // The reply leaves 250 virtual ms after the beat, and this gap is what the mix store must
    // report as the reply time.
    clock.advanceMs(250);
    sim.sendReply(asked[0].first, asked[0].second, {{"status", "success"}, {"state", {{"current_downbeat", 7.5}}}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.playheadDownbeat() == 7.5; }));
    EXPECT_EQ(mixStore.playbackReplyTimeMs(), 250);
}

// Repeated notices add up to one startup record. The second one, 1000 ms later, carries neither
// message nor health, so it raises the count to 2 and leaves the start time and both texts from
// the first.
TEST_F(EngineHeartbeatTest, WorkerUnavailableKeepsItsStartAndCountsEachObservationUntilTheSocketDrops)
{
    connectToSim();
    // Read before the notice is sent; the clock stands still until the first one is observed, so
    // the recorded start must equal it.
    const qint64 firstMs = clock.wallMs();
    sim.send(sim.lastClient(), {{"code", "worker_unavailable"}, {"message", "mix worker starting"}, {"worker_health", "restarting"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.engineStartup().value().observations == 1; }));
    clock.advanceMs(1000);
    sim.send(sim.lastClient(), {{"code", "worker_unavailable"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.engineStartup().value().observations == 2; }));

    EngineStartupStatus expected;
    expected.workerStarting = true;
    expected.sinceMs = firstMs;
    expected.observations = 2;
    expected.message = QStringLiteral("mix worker starting");
    expected.workerHealth = QStringLiteral("restarting");
    EXPECT_EQ(service.engineStartup().value(), expected);

    sim.stop();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.wsStatus() == MixStore::kStatusReconnecting; }));
    // Losing the socket clears this one field. The rest of the record is compared unchanged,
    // including the count of 2.
    expected.workerHealth.reset();
    EXPECT_EQ(service.engineStartup().value(), expected) << "a new socket forgets the health, not the start";
}

TEST(HeartbeatStamps, KeepsTheNewestEightAndAnswersEachStampOnce)
{
    HeartbeatStamps stamps;
    // Nine stamps go into room for eight, each worth its number times 1000, so hb1 is pushed out
    // and hb2 becomes the oldest with 2000.
    for (int beat = 1; beat <= 9; ++beat)
        stamps.stamp(QStringLiteral("hb%1").arg(beat), beat * 1000);

    EXPECT_EQ(stamps.size(), HeartbeatStamps::kMaxStamps);
    EXPECT_EQ(stamps.take(QStringLiteral("hb1")), std::nullopt) << "the ninth beat evicted the oldest";
    EXPECT_EQ(stamps.take(QStringLiteral("hb2")), 2000);
    // Taking a stamp removes it, so a second answer with the same id finds nothing to measure
    // against.
    EXPECT_EQ(stamps.take(QStringLiteral("hb2")), std::nullopt);
}

// Each send restarts the count of fifteen: beat 1 leads to 16, the change at 20 sends early and
// leads to 35, and the next would be 50, past the end of the loop.
TEST(WireStatsCadence, SendsOnTheFirstBeatOnEveryChangeAndOtherwiseEveryFifteenthBeat)
{
    WireStatsCadence cadence;
    WireLossCounters counters;
    std::vector<int> dueBeats;
    for (int beat = 1; beat <= 40; ++beat) {
        if (beat == 20)
            counters.gaveUp = 1;
        // The beat number stands in for the frame total. It differs on each call, yet that alone
        // does not make the counters due; only a change in the loss counters does.
        if (const std::optional<OrderedJson> stats = cadence.due(counters, beat)) {
            dueBeats.push_back(beat);
            EXPECT_EQ((*stats)["frames"], beat);
            EXPECT_EQ((*stats)["gave_up"], counters.gaveUp);
        }
    }
    EXPECT_EQ(dueBeats, (std::vector<int>{1, 16, 20, 35}));

    // Without the reset, unchanged counters would have to wait out the fifteen beats again.
    cadence.reset();
    EXPECT_TRUE(cadence.due(counters, 0).has_value()) << "a new socket hears the counters at once";
}

}  // namespace
