/*
 * Runs the app's engine link against a simulated engine over real sockets, while a virtual clock
 * decides when retries, heartbeats and probes fall due. The tests stop, silence or restart the
 * engine, or report the app as active again, then read the outcome from the store's status, the
 * received frames, the retry state and the log. Sockets need real time and timers virtual time, so
 * a test waits for a frame or state to arrive before it moves the clock on.
 */
#include "platform/app_lifecycle.h"
#include "support/debug_console_capture.h"
#include "support/engine_link_fixture.h"
#include "support/task_runner.h"

#include <QDateTime>
#include <QSignalSpy>
#include <nlohmann/json.hpp>

namespace {

using Frame = EngineSim::Frame;
using TestSupport::startRequest;

const QString kAttemptLine = QStringLiteral("[join] ws connect attempt url=");

class EngineLivenessTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        mixStore.setNeedsLibraryOnboarding(false);  // no capability re-probe in these tests
    }

    // The virtual wall times of the connection attempts printed so far.
    [[nodiscard]] std::vector<qint64> attemptTimesMs() const
    {
        // The time is whatever follows the first " t=" in the line. It is wall time, so it
        // compares with clock.wallMs() and not with monotonic time.
        std::vector<qint64> times;
        for (const QString& line : console.lines()) {
            if (line.startsWith(kAttemptLine))
                times.push_back(QDateTime::fromString(line.section(QStringLiteral(" t="), 1), Qt::ISODateWithMs)
                                    .toMSecsSinceEpoch());
        }
        return times;
    }

    DebugConsoleCapture console;
};

TEST_F(EngineLivenessTest, AStoppedEngineIsRedialledWithADoublingBackOffUntilDisconnect)
{
    connectToSim();
    std::vector<ConnectRetryStatus> published;
    QObject::connect(&service.connectRetry(), &ChangeNotifier::changed,
                     [&] { published.push_back(service.connectRetry().value()); });

    sim.stop();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return published.size() == 1; }));
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
    const qint64 dropMs = clock.wallMs();
    const std::size_t attemptsBefore = attemptTimesMs().size();

    // Every attempt is refused at once; the next timer is only reached once
    // the refusal has scheduled the following attempt.
    while (clock.wallMs() - dropMs < 200'000) {
        const std::size_t attempts = attemptTimesMs().size();
        // Going to the next due timer and no further lets an attempt be refused, and its successor
        // scheduled, before more time passes.
        clock.advanceUs(clock.nextDueInUs());
        if (attemptTimesMs().size() > attempts) {
            // The drop publishes one status and each refused attempt one more, so after the
            // attempt at 5 s there must be 1 + 1 = 2.
            ASSERT_TRUE(TestSupport::waitUntil([&] { return published.size() == attemptTimesMs().size() - attemptsBefore + 1; }));
        }
    }

    std::vector<qint64> secondsAfterDrop;
    for (std::size_t i = attemptsBefore; i < attemptTimesMs().size(); ++i)
        secondsAfterDrop.push_back((attemptTimesMs()[i] - dropMs) / 1000);
    // Waits of 5, 10, 20, 40, 60 and 60 s add up to these times: 5 + 10 = 15, 15 + 20 = 35, and so
    // on. Doubling 40 would give 80, but the delay is capped at 60. A seventh attempt would be due
    // at 255 s.
    EXPECT_EQ(secondsAfterDrop, (std::vector<qint64>{5, 15, 35, 75, 135, 195}));
    std::vector<std::pair<qint64, qint64>> retries;
    for (const ConnectRetryStatus& status : published)
        retries.emplace_back(status.attempts, status.nextRetryIn.count());
    // Seven entries for six attempts: the last was published when the sixth was refused and
    // announces a retry that has not run yet.
    EXPECT_EQ(retries, (std::vector<std::pair<qint64, qint64>>{
                           {1, 5000}, {2, 10000}, {3, 20000}, {4, 40000}, {5, 60000}, {6, 60000}, {7, 60000}}));

    service.disconnect();
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusDisconnected);
    EXPECT_EQ(clock.pendingTimers(), 0U) << "no reconnect, sweep or heartbeat is left to run";
    // Twice the longest delay, so a retry that survived the disconnect would show up as an extra
    // attempt.
    clock.advanceMs(120'000);
    settle();
    EXPECT_EQ(attemptTimesMs().size(), attemptsBefore + 6);
}

TEST_F(EngineLivenessTest, AnEngineThatRestartsIsRejoinedOnItsOwn)
{
    connectToSim();
    ASSERT_TRUE(waitForReceived(5));  // the first cold-open burst
    // Starting with the present status keeps last() valid in the handler, which then records
    // changes and ignores repeated notifications.
    QStringList statuses{mixStore.wsStatus()};
    QObject::connect(&mixStore, &MixStore::connectionChanged, [&] {
        if (statuses.last() != mixStore.wsStatus())
            statuses.append(mixStore.wsStatus());
    });

    sim.stop();
    // Real sockets close and reopen here; a loaded machine can take seconds for each.
    constexpr int kSocketWaitMs = 30'000;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.wsStatus() == MixStore::kStatusReconnecting; }, kSocketWaitMs));
    // The engine must be back on its old port before the clock moves, or the first retry would be
    // refused and the next would wait 10 s.
    ASSERT_TRUE(sim.listen(sim.port()));
    clock.advanceMs(LinkSupervisor::kInitialReconnectDelayMs);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.isConnected(); }, kSocketWaitMs));
    EXPECT_EQ(statuses, QStringList({"connected", "reconnecting", "connected"}));
    EXPECT_EQ(sim.connectionCount(), 2);
    EXPECT_EQ(service.connectRetry().value(), ConnectRetryStatus{});
    ASSERT_TRUE(waitForReceived(10));  // the second cold-open burst
}

struct SilenceCase {
    const char* name;
    bool longRequestRunning;
};

class EngineSilenceTest : public EngineLivenessTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(EngineSilenceTest, MoreThanFifteenSecondsOfSilenceReconnectsUnlessALongRequestRuns)
{
    connectToSim();
    std::shared_ptr<TestSupport::RequestOutcome> longRequest;
    if (GetParam().longRequestRunning) {
        sim.withhold(QStringLiteral("prepare_library"));
        // The 600 s limit lies far beyond the 60 s played through here, so the request cannot end
        // by its own timeout.
        longRequest = startRequest(service.sendRequest(OrderedJson{{"action", "prepare_library"}}, std::chrono::seconds(600)));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("prepare_library")).empty(); }));
    }

    // Silence is judged on the heartbeat, which falls every 2 s. At 14 s it is within the limit,
    // at 15 s no beat runs, and the beat at 16 s is the first to see more than 15000 ms.
    clock.advanceMs(EngineHeartbeat::kDeadLinkSilenceMs);
    EXPECT_TRUE(mixStore.isConnected()) << "15000 ms is not more than the limit";

    clock.advanceMs(EngineHeartbeat::kIntervalMs / 2);  // the beat at 16 s
    const QString watchdog = QStringLiteral(
        "[warn] [ws] dead-link watchdog: no inbound frame for 16000ms (> 15000 ms) while connected — forcing a reconnect cycle");
    if (GetParam().longRequestRunning) {
        // Brings the total to 15 + 1 + 44 = 60 s, so many beats past the limit have left the link
        // alone.
        clock.advanceMs(44'000);
        EXPECT_TRUE(mixStore.isConnected());
        EXPECT_FALSE(longRequest->done);
        EXPECT_FALSE(log.contains(QStringLiteral("no inbound frame")));
    } else {
        EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
        EXPECT_TRUE(log.contains(watchdog));
        EXPECT_EQ(service.connectRetry().value().attempts, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Silence, EngineSilenceTest,
                         ::testing::Values(SilenceCase{"silent_engine", false}, SilenceCase{"long_request_running", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResumeCase {
    const char* name;
    // When false, the beat reaches the engine but gets no reply, which is how a stale socket looks
    // to the app.
    bool engineAnswersTheBeat;
};

class EngineResumeTest : public EngineLivenessTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(EngineResumeTest, TwoResumesWithinASecondSendOnePresenceAndOneBeatThenProbeTheSocket)
{
    if (GetParam().engineAnswersTheBeat)
        answerHeartbeats();
    connectToSim();
    ASSERT_TRUE(waitForReceived(5));
    const std::optional<qint64> handshakeMs = service.lastInboundMs();
    AppLifecycle* const lifecycle = AppLifecycle::instance();
    ASSERT_NE(lifecycle, nullptr);

    clock.advanceMs(1000);
    lifecycle->applyApplicationState(Qt::ApplicationActive);
    // With a debounce of 1000 ms the clock now stands at 1000 + 999 = 1999 ms, just short of the
    // regular beat at 2000 ms. The single get_playback_state counted below is therefore the one
    // the resume sent.
    clock.advanceMs(LinkSupervisor::kResumeDebounceMs - 1);
    lifecycle->applyApplicationState(Qt::ApplicationActive);
    lifecycle->applyApplicationState(Qt::ApplicationInactive);

    // Five cold-open frames, one note_presence and one get_playback_state make seven; settle()
    // then gives a surplus frame the chance to arrive.
    ASSERT_TRUE(waitForReceived(7));
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("note_presence")).size(), 2U) << "the cold-open one and one resume";
    EXPECT_EQ(sim.receivedActions(QStringLiteral("get_playback_state")).size(), 1U);
    if (GetParam().engineAnswersTheBeat) {
        // The answer has to be in before the clock reaches the probe, or a link that does answer
        // would be taken for stale.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return service.lastInboundMs() != handshakeMs; }));
    }

    // The probe runs 2 s after the first resume, with the regular beat at 2 s in between.
    clock.advanceMs(LinkSupervisor::kResumeProbeMs - LinkSupervisor::kResumeDebounceMs);
    // 1999 + 1000 = 2999 ms, one short of the probe at 1000 + 2000 = 3000 ms, so both cases are
    // still connected.
    EXPECT_TRUE(mixStore.isConnected());
    clock.advanceMs(1);
    const QString stale = QStringLiteral(
        "resume probe: no reply within 2000ms — socket stale after doze; forcing reconnect before first tap");
    if (GetParam().engineAnswersTheBeat) {
        EXPECT_TRUE(mixStore.isConnected());
        EXPECT_FALSE(log.contains(stale));
    } else {
        EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
        EXPECT_TRUE(log.contains(QStringLiteral("[warn] [ws] ") + stale));
    }
}

INSTANTIATE_TEST_SUITE_P(Resume, EngineResumeTest,
                         ::testing::Values(ResumeCase{"engine_answers", true}, ResumeCase{"socket_stale", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct WallStepCase {
    const char* name;
    qint64 stepMs;
};

// The computer's clock is set while the link is up: link health must not notice.
class EngineWallClockStepTest : public EngineLivenessTest, public ::testing::WithParamInterface<WallStepCase> {
protected:
    void stepWallClock() { clock.setWallMs(clock.wallMs() + GetParam().stepMs); }
};

// Two answered beats put the last inbound frame at 4 s, so the beat at 20 s finds 16000 ms of
// silence. Measured in wall time, the step of +20 s would end the link at the next beat, and the
// step of -1 h would hide the silence.
TEST_P(EngineWallClockStepTest, AnEngineThatFallsSilentIsDeclaredDeadAfterSixteenSecondsOfItsSilence)
{
    answerHeartbeats();
    connectToSim();
    ASSERT_TRUE(advanceAnsweringBeats(2 * EngineHeartbeat::kIntervalMs));

    sim.withhold(QStringLiteral("get_playback_state"));
    stepWallClock();

    clock.advanceMs(EngineHeartbeat::kDeadLinkSilenceMs);
    EXPECT_TRUE(mixStore.isConnected()) << "15 s of silence is not more than the limit";
    EXPECT_FALSE(log.contains(QStringLiteral("no inbound frame")));
    clock.advanceMs(EngineHeartbeat::kIntervalMs / 2);
    EXPECT_EQ(mixStore.wsStatus(), MixStore::kStatusReconnecting);
    EXPECT_TRUE(log.contains(QStringLiteral("no inbound frame for 16000ms")));
}

TEST_P(EngineWallClockStepTest, TheRoundTripOfABeatAnsweredAcrossTheStepIsTheTimeItTook)
{
    connectToSim();
    // The answer is held until the clock has stepped: the clock runs the
    // event loop as it moves, and a quick answer could land before the step.
    sim.holdReplies(QStringLiteral("get_playback_state"));

    clock.advanceMs(EngineHeartbeat::kIntervalMs);  // the first beat goes out
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sim.receivedActions(QStringLiteral("get_playback_state")).empty(); }));
    stepWallClock();
    ASSERT_EQ(sim.releaseHeld(QStringLiteral("get_playback_state"),
                              {{"status", "success"}, {"playback", {{"current_downbeat", 1.0}}}}),
              1);
    // The playback state is stamped with wall time, here the time after the step. The reply time
    // checked next must not be a difference of wall times, which would give 20000 or -3600000 ms.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.playbackReceivedAtMs() == clock.wallMs(); }));

    EXPECT_EQ(mixStore.playbackReplyTimeMs(), 0) << "no virtual time passed between the beat and its answer";
}

TEST_P(EngineWallClockStepTest, ResumesHalfASecondApartAreOneResumeAndASecondLaterTwo)
{
    answerHeartbeats();
    connectToSim();
    ASSERT_TRUE(waitForReceived(5));
    AppLifecycle* const lifecycle = AppLifecycle::instance();
    ASSERT_NE(lifecycle, nullptr);
    const auto resume = [&] {
        lifecycle->applyApplicationState(Qt::ApplicationInactive);
        lifecycle->applyApplicationState(Qt::ApplicationActive);
    };

    clock.advanceMs(1000);
    resume();
    stepWallClock();
    clock.advanceMs(LinkSupervisor::kResumeDebounceMs / 2);
    resume();
    // The resumes fall at 1000, 1500 and 2500 ms. The second comes 500 ms after the first and is
    // absorbed; the third is a full debounce later and counts. In wall time the forward step would
    // let the second through, and the backward step would place the third before the first.
    clock.advanceMs(LinkSupervisor::kResumeDebounceMs);
    resume();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return sim.receivedActions(QStringLiteral("note_presence")).size() >= 3; }));
    settle();
    EXPECT_EQ(sim.receivedActions(QStringLiteral("note_presence")).size(), 3U) << "the cold-open one and two resumes";
}

INSTANTIATE_TEST_SUITE_P(WallClock, EngineWallClockStepTest,
                         ::testing::Values(WallStepCase{"set_forward_20s", 20'000}, WallStepCase{"set_back_1h", -3'600'000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
