/*
 * Runs a GestureTracker through a linked service against a simulated engine, on a clock that the
 * tests move by hand. A typical test scripts the engine's answers, sends gestures, waits until
 * they have arrived and then moves the clock just short of a deadline or onto it. What became of a
 * gesture is read from several sides: its outcome callback, the sends the engine received, the
 * give-up in the mix store and the service's loss counters. The waits before a clock step matter,
 * since delivery takes real time while the deadlines follow the test clock.
 */
#include "services/engine_link/gesture_tracker.h"

#include "demo_engine.h"

#include "services/mix/gesture_notice_feed.h"
#include "state/engine_event_log_store.h"
#include "support/engine_link_fixture.h"

#include <QSignalSpy>

#include <optional>
#include <vector>

namespace {

using Frame = EngineSim::Frame;

// The outcomes one gesture reported, in order: a correct run holds exactly one.
struct Outcomes {
    std::vector<ActionAckOutcome> seen;
    std::optional<QString> code;

    // The callback keeps a pointer to this object, so the object must stay at its address for as
    // long as the tracker may call it. Tests with many gestures size their vector up front for
    // that reason: growing it would move the elements.
    GestureTracker::OutcomeCallback callback()
    {
        return [this](ActionAckOutcome outcome, const std::optional<QString>& reportedCode) {
            seen.push_back(outcome);
            code = reportedCode;
        };
    }
};

class GestureTrackerTest : public EngineLinkFixture {
protected:
    void SetUp() override
    {
        EngineLinkFixture::SetUp();
        connectHost();
    }

    GestureTracker& gestures() { return service.gestures(); }

    // Sends a tracked gesture of `action` and waits until the engine has it.
    bool sendGesture(const std::string& action, bool replayable, Outcomes& outcomes)
    {
        // Taken before the send, since earlier sends of the same action count as well; the wait
        // below asks for exactly one more.
        const std::size_t before = sim.receivedActions(QString::fromStdString(action)).size();
        if (!gestures().sendTracked(Frame{{"action", action}}, replayable, outcomes.callback()))
            return false;
        return TestSupport::waitUntil(
            [&] { return sim.receivedActions(QString::fromStdString(action)).size() == before + 1; });
    }

    // Counts what reached the engine, resends included, so a count of 1 after a deadline means
    // that no replay has arrived.
    [[nodiscard]] std::size_t sentCount(const char* action) const
    {
        return sim.receivedActions(QString::fromLatin1(action)).size();
    }

    // Moves the clock by `ms` in one step and lets what was sent arrive.
    void advance(qint64 ms)
    {
        clock.advanceMs(ms);
        settle();
    }

    // Declared before `notices`, which takes its address: members are built in this order and
    // destroyed in reverse, so the store outlives the feed.
    EngineEventLogStore events;
    GestureNoticeFeed notices{service, &mixStore, nullptr, &events};
};

TEST_F(GestureTrackerTest, APlayOvertakenByAPauseEndsSupersededAndIsNotReplayed)
{
    Outcomes play;
    Outcomes pause;
    ASSERT_TRUE(sendGesture("transport_play", true, play));
    advance(100);
    ASSERT_TRUE(sendGesture("transport_pause", true, pause));

    // The play was sent at 0 and the pause at 100, so this step ends at 5000, the deadline of the
    // play alone. The next 100 ms reach that of the pause at 5100, and the pushed frame then sets
    // off its replay.
    advance(4'900);
    EXPECT_EQ(play.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::superseded});
    advance(100);
    push(Frame{{"event", "noop"}});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sentCount("transport_pause") == 2; })) << "the pause is replayed";
    EXPECT_EQ(sentCount("transport_play"), 1U);
    EXPECT_TRUE(pause.seen.empty());
    EXPECT_EQ(play.seen.size(), 1U);
}

TEST_F(GestureTrackerTest, AnUnansweredLaneSwitchGivesUpAsNotReplayableAtItsDeadline)
{
    ASSERT_TRUE(gestures().sendSetActiveLane(QStringLiteral("vocal")));
    ASSERT_TRUE(waitForReceived(sim.received().size()));
    // After 4999 ms the gesture is still pending, and the one that makes 5000 ends it. It goes
    // straight to a give-up, with no entry left in the outbox.
    advance(4'999);
    EXPECT_FALSE(mixStore.lastGiveUp().has_value());
    advance(1);
    ASSERT_TRUE(mixStore.lastGiveUp().has_value());
    EXPECT_EQ(mixStore.lastGiveUp()->cause, QStringLiteral("not-replayable"));
    EXPECT_EQ(gestures().replayOutboxSize(), 0);
    EXPECT_EQ(service.wireLossCounters().unacked, 1);
}

TEST_F(GestureTrackerTest, ABusyAnswerIsResentUnderTheSameIdAfterTheHintOrTheDefault)
{
    struct Case {
        const char* name;
        Frame hint;
        qint64 waitMs;
    };
    int busyAnswers = 0;
    // Without a hint the wait is 400 ms; a hint of 5000 is cut to 2000. A default-made Frame is
    // null and so stands for the missing hint.
    for (const Case& row : {Case{"no_hint", Frame(), 400}, Case{"hint_capped", Frame(5000), 2000}}) {
        SCOPED_TRACE(row.name);
        ++busyAnswers;
        sim.clearScripts();
        sim.clearReceived();
        sim.replyOnce(QStringLiteral("set_theme"), EngineSim::busy(row.hint));
        Outcomes theme;
        ASSERT_TRUE(sendGesture("set_theme", true, theme));
        // The log is not cleared between rows, so the retry lines add up: one in the first row,
        // two in the second. Waiting for the line makes sure the busy answer has been handled
        // before the clock moves; otherwise the wait for the resend would start late.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return log.lines().filter(QStringLiteral("retry 1/3")).size() == busyAnswers; }));
        // Set once the busy answer is used up, so it is the resend that meets the success.
        sim.reply(QStringLiteral("set_theme"), Frame{{"status", "success"}});
        advance(row.waitMs - 1);
        EXPECT_EQ(sentCount("set_theme"), 1U);
        advance(1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !theme.seen.empty(); }));
        const auto sent = sim.receivedActions(QStringLiteral("set_theme"));
        ASSERT_EQ(sent.size(), 2U);
        EXPECT_EQ(sent[0]["request_id"], sent[1]["request_id"]);
        EXPECT_EQ(theme.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::applied});
    }
}

TEST_F(GestureTrackerTest, FourBusyAnswersGiveThreeResendsThenGiveUp)
{
    // Each send meets a busy answer with a hint of 0: one send and three resends make the 4
    // received, and the fourth answer ends the gesture as lost.
    sim.reply(QStringLiteral("set_theme"), EngineSim::busy(0, QStringLiteral("render")));
    Outcomes theme;
    ASSERT_TRUE(sendGesture("set_theme", true, theme));
    ASSERT_TRUE(driveUntil([&] { return !theme.seen.empty(); }, 10));
    EXPECT_EQ(sentCount("set_theme"), 4U);
    EXPECT_EQ(theme.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::lost});
    EXPECT_EQ(service.wireLossCounters().busyDropped, 1);
    ASSERT_TRUE(mixStore.lastGiveUp().has_value());
    EXPECT_EQ(mixStore.lastGiveUp()->cause, QStringLiteral("busy"));
    EXPECT_EQ(gestures().pendingCount(), 0);
}

TEST_F(GestureTrackerTest, ABusyLaneSwitchIsGivenUpAtOnce)
{
    sim.reply(QStringLiteral("set_active_lane"), EngineSim::busy(0));
    ASSERT_TRUE(gestures().sendSetActiveLane(QStringLiteral("a")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.lastGiveUp().has_value(); }));
    EXPECT_EQ(mixStore.lastGiveUp()->cause, QStringLiteral("busy"));
    EXPECT_EQ(sentCount("set_active_lane"), 1U);
}

TEST_F(GestureTrackerTest, AHeldGestureWaitsFifteenThenFortyFiveSecondsUntilTheCap)
{
    sim.setReceiveMarks(true);
    Outcomes theme;
    ASSERT_TRUE(sendGesture("set_theme", true, theme));
    // 6 s go past the 5 s deadline and bring the first extension. 16 s more outlast its 15 s and
    // bring the second, of 45 s; the 180 s after that pass the cap, which ends the gesture as
    // lost.
    ASSERT_TRUE(advanceAnsweringBeats(6'000));
    EXPECT_EQ(gestures().hostHoldingActionCount(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("extending the ack deadline by 15000ms (extension 1")));
    ASSERT_TRUE(advanceAnsweringBeats(16'000));
    EXPECT_TRUE(log.contains(QStringLiteral("extending the ack deadline by 45000ms (extension 2")));
    EXPECT_TRUE(theme.seen.empty());

    ASSERT_TRUE(advanceAnsweringBeats(180'000));
    EXPECT_TRUE(log.contains(QStringLiteral("(cap 180000ms)")));
    EXPECT_EQ(theme.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::lost});
    EXPECT_EQ(sentCount("set_theme"), 1U) << "a held gesture is never resent";
    // Still 1 after two extensions and the give-up: the count goes by gesture, not by extension.
    EXPECT_EQ(gestures().hostHoldingActionCount(), 1);
}

TEST_F(GestureTrackerTest, TheSixtyFifthPendingGestureEvictsTheFirst)
{
    std::vector<Outcomes> outcomes(65);
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(gestures().sendTracked(Frame{{"action", "custom_" + std::to_string(i)}}, false, outcomes[i].callback()));
    // 64 gestures may wait at once. The 65th send pushes out the oldest, custom_0, which ends as
    // lost without any clock step, while the next oldest stays untouched.
    EXPECT_EQ(gestures().pendingCount(), 64);
    EXPECT_EQ(outcomes[0].seen, std::vector<ActionAckOutcome>{ActionAckOutcome::lost});
    ASSERT_TRUE(mixStore.lastGiveUp().has_value());
    EXPECT_EQ(mixStore.lastGiveUp()->action, QStringLiteral("custom_0"));
    EXPECT_TRUE(outcomes[1].seen.empty());
}

TEST_F(GestureTrackerTest, TheSeventeenthReplayGivesUpTheOldestWaitingReplay)
{
    sim.clearScripts();  // nothing comes in, so nothing drains the outbox
    std::vector<Outcomes> outcomes(17);
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(gestures().sendTracked(Frame{{"action", "custom_" + std::to_string(i)}}, true, outcomes[i].callback()));
    // Moves the clock without settling, so the deadlines run out before anything inbound is
    // handled. The 17 gestures were sent at the same clock time and expire together; the outbox
    // keeps 16, and custom_0 is given up to make room.
    clock.advanceMs(5'000);
    EXPECT_EQ(gestures().replayOutboxSize(), 16);
    EXPECT_EQ(outcomes[0].seen, std::vector<ActionAckOutcome>{ActionAckOutcome::lost});
    EXPECT_TRUE(log.contains(QStringLiteral("GAVE UP on action=custom_0 cause=outbox-overflow")));
    for (int i = 1; i < 17; ++i)
        EXPECT_TRUE(outcomes[i].seen.empty()) << i;
}

// Refused means "error" or "ignored"; every answer that is neither a refusal,
// superseded nor busy applied the gesture, and only "success" confirms a play.
TEST_F(GestureTrackerTest, AnAckAppliesTheGestureUnlessItRefusesOrSupersedesIt)
{
    struct Case {
        const char* name;
        Frame reply;
        ActionAckOutcome outcome;
        // Empty when no give-up may show: an expected refusal has the outcome refused but leaves
        // no cause.
        std::optional<QString> giveUpCause;
        bool playConfirmed;
    };
    const Case cases[] = {
        {"success", Frame{{"status", "success"}}, ActionAckOutcome::applied, std::nullopt, true},
        {"no_status", Frame::object(), ActionAckOutcome::applied, std::nullopt, false},
        {"ok", Frame{{"status", "ok"}}, ActionAckOutcome::applied, std::nullopt, false},
        {"computing", Frame{{"status", "computing"}, {"progress_id", "p1"}}, ActionAckOutcome::applied, std::nullopt,
         false},
        {"ignored", Frame{{"status", "ignored"}}, ActionAckOutcome::refused, QStringLiteral("refused"), false},
        {"error", Frame{{"status", "error"}, {"code", "no_mix"}}, ActionAckOutcome::refused, QStringLiteral("refused"),
         false},
        {"expected_refusal", Frame{{"status", "error"}, {"code", "role"}, {"expected_refusal", true}},
         ActionAckOutcome::refused, std::nullopt, false},
        {"superseded", Frame{{"status", "superseded"}}, ActionAckOutcome::superseded, std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new store and feed for each row, since a give-up left by an earlier row would
        // otherwise be read as this one's.
        MixStore fresh;
        GestureNoticeFeed feed(service, &fresh, nullptr, nullptr);
        QSignalSpy confirmed(&gestures(), &GestureTracker::transportAcknowledged);
        sim.replyOnce(QStringLiteral("transport_play"), row.reply);
        Outcomes play;
        ASSERT_TRUE(gestures().sendTracked(Frame{{"action", "transport_play"}}, true, play.callback()));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !play.seen.empty(); }));
        // Gives a late signal or give-up time to arrive, without which the checks for none could
        // pass too early.
        settle();
        EXPECT_EQ(play.seen, std::vector<ActionAckOutcome>{row.outcome});
        EXPECT_EQ(fresh.lastGiveUp() ? std::optional<QString>(fresh.lastGiveUp()->cause) : std::nullopt, row.giveUpCause);
        EXPECT_EQ(confirmed.count(), row.playConfirmed ? 1 : 0);
    }
}

TEST_F(GestureTrackerTest, AGestureCutOffByADropIsReplayedOnceTheLinkIsBack)
{
    Outcomes theme;
    ASSERT_TRUE(sendGesture("set_theme", true, theme));
    const Frame firstSend = sim.receivedActions(QStringLiteral("set_theme")).front();
    sim.stop();
    // The drop alone moves the gesture to the outbox: no deadline has been reached, and no outcome
    // is reported yet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gestures().replayOutboxSize() == 1; }));
    EXPECT_TRUE(theme.seen.empty());

    // Scripted before the engine listens again, so that the replay meets a success. Listening on
    // the old port lets the redial find the engine.
    sim.reply(QStringLiteral("set_theme"), Frame{{"status", "success"}});
    ASSERT_TRUE(sim.listen(sim.port()));
    // The redial is due after the first back-off; its hand-shake takes real time.
    clock.advanceMs(LinkSupervisor::kInitialReconnectDelayMs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return mixStore.isConnected(); }));
    ASSERT_TRUE(driveUntil([&] { return !theme.seen.empty(); }, 5'000));
    settle();
    EXPECT_EQ(theme.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::applied});
    const auto sent = sim.receivedActions(QStringLiteral("set_theme"));
    ASSERT_EQ(sent.size(), 2U);
    EXPECT_EQ(sent[1]["request_id"], firstSend["request_id"]);
    EXPECT_EQ(service.wireLossCounters().redelivered, 1);
}

TEST_F(GestureTrackerTest, ARequestedDisconnectDropsPendingGesturesWithoutAnOutcome)
{
    Outcomes theme;
    ASSERT_TRUE(sendGesture("set_theme", true, theme));
    // Unlike a dropped link, a requested disconnect keeps nothing for a replay and calls no
    // callback.
    service.disconnect();
    EXPECT_EQ(gestures().pendingCount(), 0);
    EXPECT_EQ(gestures().replayOutboxSize(), 0);
    EXPECT_TRUE(theme.seen.empty());
}

TEST_F(GestureTrackerTest, SeeksAndLaneSwitchesNumberTheirGesturesPerSocket)
{
    ASSERT_TRUE(gestures().sendTransportSeekDownbeat(4));
    ASSERT_TRUE(gestures().sendSetActiveLane(QStringLiteral("b")));
    // The lane switch was sent second, so once it has arrived the seek has too.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sentCount("set_active_lane") == 1; }));
    const Frame seek = sim.receivedActions(QStringLiteral("transport_seek_downbeat")).front();
    // Both actions draw on one counter: the seek gets 1 and the lane switch 2. The downbeat goes
    // out as a float although the test passes the integer 4.
    EXPECT_EQ(seek["gesture_seq"], 1);
    EXPECT_TRUE(seek["downbeat"].is_number_float());
    EXPECT_EQ(sim.receivedActions(QStringLiteral("set_active_lane")).front()["gesture_seq"], 2);
}

TEST_F(GestureTrackerTest, AReplayedGestureThatIsNotAnsweredEitherGivesUpAsRedeliveryUnacked)
{
    sim.withhold(QStringLiteral("set_theme"));
    Outcomes theme;
    ASSERT_TRUE(sendGesture("set_theme", true, theme));
    // Lost at its deadline: held for redelivery and resent under its id with
    // the next inbound frame (the answer to the revalidating heartbeat).
    advance(GestureTracker::kAckDeadlineMs);
    EXPECT_TRUE(theme.seen.empty());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sentCount("set_theme") == 2; }));
    const auto sent = sim.receivedActions(QStringLiteral("set_theme"));
    EXPECT_EQ(sent[0]["request_id"], sent[1]["request_id"]);
    // The resend takes the gesture out of the outbox and starts a second full deadline. When that
    // passes too, the gesture is lost and not put back.
    EXPECT_EQ(gestures().replayOutboxSize(), 0);
    advance(GestureTracker::kAckDeadlineMs);
    EXPECT_EQ(theme.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::lost});
    ASSERT_TRUE(mixStore.lastGiveUp().has_value());
    EXPECT_EQ(mixStore.lastGiveUp()->cause, QStringLiteral("redelivery-unacked"));
    EXPECT_EQ(gestures().pendingCount(), 0);
    EXPECT_EQ(gestures().replayOutboxSize(), 0);
}

TEST_F(GestureTrackerTest, TelemetryStopsAfterFiftyEventsWithOneSuppressionEvent)
{
    std::vector<EngineEvent> recorded;
    QObject::connect(&gestures(), &GestureTracker::tapAckEvent, &gestures(),
                     [&](const EngineEvent& event) { recorded.push_back(event); });
    // Every acknowledgement that comes after more than 2 s is a late-ack event.
    constexpr int kLateAcks = GestureTracker::kTelemetryCap + 2;
    // 52 gestures stay under the limit of 64 pending ones, so none is evicted while the replies
    // are held.
    sim.holdReplies(QStringLiteral("set_active_lane"));
    for (int index = 0; index < kLateAcks; ++index)
        ASSERT_TRUE(gestures().sendSetActiveLane(QStringLiteral("vocal")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sentCount("set_active_lane") == std::size_t(kLateAcks); }));
    // 2001 ms is late but short of the 5000 ms deadline, so the gestures are still pending when
    // their answers are released.
    advance(GestureTracker::kLateAckMs + 1);
    ASSERT_EQ(sim.releaseHeld(QStringLiteral("set_active_lane"), Frame{{"status", "success"}}), kLateAcks);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gestures().pendingCount() == 0; }));

    // The first 50 are recorded as late and one suppression event follows; the two
    // acknowledgements beyond the cap get no late event of their own. That makes 51 entries from
    // 52 answers.
    ASSERT_EQ(recorded.size(), std::size_t(GestureTracker::kTelemetryCap + 1));
    EXPECT_EQ(recorded[GestureTracker::kTelemetryCap - 1].kind(), EngineEventKind::actionLate);
    const EngineEvent& suppression = recorded.back();
    EXPECT_EQ(suppression.kind(), EngineEventKind::actionUnacked);
    EXPECT_EQ(suppression.summary(), QStringLiteral("tap-ack telemetry suppressed"));
    EXPECT_EQ(suppression.detail(),
              QStringLiteral("reached per-session cap (50); further actionLate/actionUnacked events not recorded — the "
                             "unackedActionCount/supersededActionCount counters still track every occurrence"));
}

// An acknowledgement that a reply shape or an event takes on its way in
// still resolves its gesture, once, and never shows as a lost tap.
TEST_F(GestureTrackerTest, AnAckTakenByAReplyShapeOrAnEventStillResolvesItsGesture)
{
    DemoEngine demo(sim);
    demo.setAcksCarryPlayback(true);
    QObject owner;
    // Takes theme_applied, while theme_echo has no subscriber, so the last two rows cover an event
    // with a taker and one without.
    service.subscriptions().subscribe(QStringLiteral("theme_applied"), &owner, [](const EngineFrame&) { return true; });
    struct Case {
        const char* name;
        const char* action;
        Frame reply;  // none: the demo engine's own acknowledgement
    };
    const Case cases[] = {
        {"reply_with_playback", "transport_pause", Frame()},
        {"reply_with_engine_state", "set_theme", Frame{{"status", "success"}, {"state", {{"is_playing", true}}}}},
        {"reply_with_clip_counts", "set_theme", Frame{{"status", "success"}, {"counts", {{"Warm-up", 3}}}}},
        {"event_a_feed_takes", "set_theme", Frame{{"event", "theme_applied"}, {"status", "success"}}},
        {"event_no_one_takes", "set_theme", Frame{{"event", "theme_echo"}, {"status", "success"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const QString action = QString::fromLatin1(row.action);
        if (!row.reply.is_null())
            sim.replyOnce(action, row.reply);
        const std::size_t sentBefore = sentCount(row.action);
        Outcomes outcome;
        ASSERT_TRUE(gestures().sendTracked(Frame{{"action", row.action}}, true, outcome.callback()));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !outcome.seen.empty(); }));
        // A gesture wrongly left pending would time out here and show up as a second outcome, a
        // resend or an unacked count.
        advance(GestureTracker::kAckDeadlineMs);
        EXPECT_EQ(outcome.seen, std::vector<ActionAckOutcome>{ActionAckOutcome::applied});
        EXPECT_EQ(gestures().pendingCount(), 0);
        EXPECT_EQ(sentCount(row.action), sentBefore + 1) << "an applied gesture is not replayed";
        EXPECT_EQ(service.wireLossCounters().unacked, 0);
        EXPECT_EQ(service.unhandledPushCount(), 0) << "an event that answers a gesture is no unhandled push";
    }
}

}  // namespace
