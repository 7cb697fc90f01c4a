/*
 * Exercises the life of the engine link: dialling, a handshake that times out, a handshake held
 * back by a build check, the opening burst of requests and the repeated capability probe. Time is
 * virtual and moves only when a test advances the clock, while the sockets are real and need the
 * event loop, so the tests alternate clock steps with waits. Observers, scripted replies and holds
 * are installed before connecting, because the handshake and the burst follow from the connect
 * call. Results are read from the mix store, the log and the frames the engine received.
 */
#include "demo_engine.h"
#include "services/engine_link/host_handshake_held_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/mix/mix_status_poller.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/mix_status_store.h"
#include "state/update_nudge_store.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

const QString kInstallId = QStringLiteral("0f8e2a6c-3b1d-4c5e-9a7f-1d2e3f4a5b6c");

// Sleeps on the given clock, so the answer arrives only once the test has advanced it by delayMs.
// The clock is held by reference and must outlive the task.
QCoro::Task<bool> answerAfter(Clock& clock, qint64 delayMs, bool answer)
{
    co_await clock.sleep(delayMs);
    co_return answer;
}

using EngineConnectionTest = EngineLinkFixture;

TEST_F(EngineConnectionTest, StatusGoesReconnectingThenConnectedAndTheHandshakeRepublishesNoRetryChange)
{
    QStringList statuses;
    // Records the status at each signal, so the list also shows that one signal comes while the
    // status is still "disconnected".
    QObject::connect(&mixStore, &MixStore::connectionChanged, [&] { statuses.append(mixStore.wsStatus()); });
    // Created before the connect call so that a retry change anywhere in the handshake would be
    // counted.
    QSignalSpy retryChanged(&service.connectRetry(), &ChangeNotifier::changed);

    connectToSim();

    EXPECT_EQ(statuses, QStringList({"disconnected", "reconnecting", "connected"}));
    EXPECT_EQ(mixStore.wsServerAddress(), QStringLiteral("127.0.0.1:%1").arg(sim.port()));
    EXPECT_EQ(service.url(), QStringLiteral("ws://127.0.0.1:%1").arg(sim.port()));
    EXPECT_EQ(service.handshakeGeneration(), 1);
    EXPECT_EQ(retryChanged.count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("[info] [join] ws connect attempt url=") + service.url()));
}

// The host is passed bare. Without brackets the colons of the address would run into the one
// before the port. The address is checked straight after the call, since it must be known even
// though the dial then fails.
TEST_F(EngineConnectionTest, Ipv6HostIsDialledInBrackets)
{
    service.connect(QStringLiteral("::1"), sim.port());  // the engine listens on IPv4 only: refused

    EXPECT_EQ(service.url(), QStringLiteral("ws://[::1]:%1").arg(sim.port()));
    EXPECT_EQ(mixStore.wsServerAddress(), QStringLiteral("[::1]:%1").arg(sim.port()));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return log.contains(QStringLiteral("channel.ready failed — recovering")); }));
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
}

TEST_F(EngineConnectionTest, HandshakeTimesOutAfterFifteenVirtualSeconds)
{
    QTcpServer silent;  // accepts the connection, never answers the upgrade
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    service.connect(QStringLiteral("127.0.0.1"), silent.serverPort());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silent.hasPendingConnections(); }));
    // Asked while the upgrade is still open, so it waits. Its own limit of 30 seconds is twice the
    // handshake's, which means that a failure at 15 seconds can only come from the handshake.
    const auto queued = startRequest(service.sendRequest(OrderedJson{{"action", "get_readiness"}}, std::chrono::seconds(30)));

    // Probes both sides of the limit: at 14999 ms the request still waits and nothing is logged,
    // and one more millisecond makes 15000 and ends the attempt.
    clock.advanceMs(EngineDialer::kHandshakeTimeoutMs - 1);
    EXPECT_FALSE(queued->done);
    EXPECT_FALSE(log.contains(QStringLiteral("TIMEOUT")));

    clock.advanceMs(1);
    const QString url = QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort());
    EXPECT_TRUE(log.contains(QStringLiteral("[error] [join] ws handshake TIMEOUT after 15000ms url=") + url
                             + QStringLiteral(" — recovering")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return queued->done; }));
    EXPECT_TRUE(queued->failedWith<WebSocketDisconnectedException>());
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
    // The generation counts completed handshakes only; a successful first connect gives 1.
    EXPECT_EQ(service.handshakeGeneration(), 0);
}

// Says whether the build check releases the hold itself or leaves that to an explicit resume.
struct HoldCase {
    const char* name;
    bool buildCheckPasses;
};

class EngineHoldTest : public EngineLinkFixture, public ::testing::WithParamInterface<HoldCase> {};

// Both cases meet in the same end state. While held, the link refuses outgoing frames and ignores
// incoming ones; after the release it sends the full burst as if it had just connected.
TEST_P(EngineHoldTest, HeldHandshakeRefusesUntilReleasedThenSendsTheColdOpenBurst)
{
    UpdateNudgeStore nudge;
    UpdateNudgeRefresher refresher{service, nudge};
    sim.setHostInstallId(kInstallId);
    sim.reply(QStringLiteral("get_update_check"), {{"status", "success"}, {"verdict", "up_to_date"}, {"current", "1.2.3"}});
    const bool passes = GetParam().buildCheckPasses;
    // The check answers after 1000 virtual ms, which the test spends as 1 ms before the push and
    // 999 ms after it.
    service.setBuildCheckHold([this, passes]() -> std::optional<QCoro::Task<bool>> { return answerAfter(clock, 1000, passes); });

    connectToSim();
    ASSERT_TRUE(service.isHandshakeHeld());
    // The two ways of sending refuse differently: send returns false, while sendRequest fails with
    // an exception that names the action. Together they are the 2 frames held back in the release
    // message, and the push below is the 1 ignored.
    EXPECT_FALSE(service.send(OrderedJson{{"action", "note_presence"}}));
    const auto refused = startRequest(service.sendRequest(OrderedJson{{"action", "get_readiness"}}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return refused->done; }));
    ASSERT_TRUE(refused->failedWith<HostHandshakeHeldException>());
    try {
        // The check above establishes only the type; rethrowing gives access to the action stored
        // in the exception.
        std::rethrow_exception(refused->error);
    } catch (const HostHandshakeHeldException& held) {
        EXPECT_EQ(held.action(), QStringLiteral("get_readiness"));
    }
    const std::optional<qint64> before = service.lastInboundMs();
    // Moves the clock so that the push gets a new inbound time. An ignored frame still updates
    // that time, which is how the test knows it has arrived.
    clock.advanceMs(1);
    sim.send(sim.lastClient(), {{"event", "mix_view_updated"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.lastInboundMs() != before; }));
    EXPECT_FALSE(hostIdentity.lastLearnedIdFor(service.url())) << "nothing is learned from a held link";
    settle();
    EXPECT_TRUE(sim.received().empty());

    clock.advanceMs(999);
    if (passes) {
        EXPECT_FALSE(service.isHandshakeHeld());
    } else {
        EXPECT_TRUE(service.isHandshakeHeld());
        EXPECT_TRUE(log.contains(QStringLiteral("host handshake stays held: the engine is not this app's own build")));
        // A failed check keeps the hold in place, and this call reports true because it is the one
        // that lifts it.
        EXPECT_TRUE(service.resumeHeldHostHandshake());
    }
    // Nothing is held any more in either case, so a further resume reports false.
    EXPECT_FALSE(service.resumeHeldHostHandshake());
    EXPECT_TRUE(log.contains(QStringLiteral(
        "host handshake released; 2 frame(s) were held back and 1 incoming frame(s) were ignored")));

    // Five frames are the burst itself and the sixth is the update check, which needs the
    // refresher created above; tests without one wait for five.
    ASSERT_TRUE(waitForReceived(6));
    // The capabilities go out before the mix: an engine answers in turn, and
    // the shell waits for the capabilities, never for a long mix.
    EXPECT_EQ(receivedActionNames(), (std::vector<std::string>{"note_presence", "get_engine_capabilities", "get_mix_content",
                                                               "get_playlist_clip_counts", "get_audio_health",
                                                               "get_update_check"}));
    // The refused calls used up no sequence number, since the first frame on the wire has
    // client_seq 0.
    EXPECT_EQ(sim.received()[0].frame.dump(), R"({"action":"note_presence","foreground":true,"request_id":"f1","client_seq":0})");
    EXPECT_EQ(sim.received()[2].frame["accept_chunked"], true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return nudge.result().has_value(); }));
    EXPECT_EQ(hostIdentity.lastLearnedIdFor(service.url()), kInstallId);
}

INSTANTIATE_TEST_SUITE_P(BuildCheck, EngineHoldTest,
                         ::testing::Values(HoldCase{"passes", true}, HoldCase{"fails_then_root_gate_releases", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineConnectionTest, CapabilityReprobeRunsUntilTheEngineSaidWhetherTheLibraryNeedsOnboarding)
{
    connectToSim();
    // One of these five frames is the first capability probe, so the count stands at 1 and one
    // interval later at 2.
    ASSERT_TRUE(waitForReceived(5));
    const auto probes = [this] { return sim.receivedActions(QStringLiteral("get_engine_capabilities")).size(); };

    clock.advanceMs(CapabilityReprobe::kIntervalMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return probes() == 2; }));

    // The value true is used to show that knowing the answer ends the probing, not that the answer
    // is no.
    mixStore.setNeedsLibraryOnboarding(true);
    answerHeartbeats();
    // Three more intervals leave room for further probes if the probing still ran; settling first
    // lets a late one arrive before the count is read.
    ASSERT_TRUE(advanceAnsweringBeats(3 * CapabilityReprobe::kIntervalMs));
    settle();
    EXPECT_EQ(probes(), 2U);
}

TEST_F(EngineConnectionTest, AMinuteAgainstTheDemoEngineRoutesEveryReplyAndStopsTheReprobeOnceAnswered)
{
    // Set up before connecting so that the burst already finds its answers.
    const DemoEngine demo(sim);
    MixStatusStore mixStatus;
    MixStatusPoller poller{service, mixStatus, &mixStore};
    UpdateNudgeStore nudge;
    UpdateNudgeRefresher refresher{service, nudge};

    connectToSim();
    ASSERT_TRUE(advanceAnsweringBeats(60'000));
    settle();

    // On failure this prints the log lines about dropped messages, which tell more than the count.
    EXPECT_EQ(service.droppedMessageCount(), 0) << log.lines().filter(QStringLiteral("dropped")).join(u'\n').toStdString();
    EXPECT_EQ(service.unhandledPushCount(), 0);
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_engine_capabilities")).size(), 1U)
        << "the re-probe stops once the engine said whether the library needs onboarding";
    EXPECT_FALSE(capabilityReprobe.isRunning());
    EXPECT_EQ(mixStore.needsLibraryOnboarding(), false);
    EXPECT_TRUE(service.engineCapabilities().value().probeComplete());
    EXPECT_TRUE(mixStatus.hasStatus());
    EXPECT_TRUE(nudge.result().has_value());
    EXPECT_TRUE(mixStore.isConnected());
    // The burst's replies land in the live mix store.
    EXPECT_EQ(mixStore.mixName(), QStringLiteral("Demo mix"));
    EXPECT_EQ(mixStore.segments().size(), DemoEngine::kSectionCount);
    EXPECT_EQ(mixStore.isLoopback(), true);
    EXPECT_EQ(mixStore.eventName(), QStringLiteral("Demo night"));
    EXPECT_EQ(mixStore.canProcessNow(), true);
    EXPECT_EQ(mixStore.audioState(), QStringLiteral("ready"));
    EXPECT_TRUE(mixStore.isPlaying());
}

}  // namespace
