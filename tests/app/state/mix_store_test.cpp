/*
 * Exercises MixStore, which holds the live state of a mix, by calling its setters and by sending
 * JSON through MixStoreFeed. Changes are announced by concern: connection, playback, content,
 * engine health and counters, in the order that MixConcernSpies counts them. Timed holds run on a
 * VirtualClock, so tests can stop one millisecond before a limit and then step onto it. Several
 * tests create their spies after the set-up calls, because those would otherwise be counted too.
 * Bad input must throw before any part of it is applied.
 */
#include "state/mix_store.h"

#include "platform/virtual_clock.h"
#include "services/mix/mix_store_feed.h"
#include "support/mix_concern_spies.h"
#include "support/parsed_json.h"
#include "utils/argument_error.h"
#include "utils/format_error.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TestSupport::MixConcernSpies;
using TestSupport::ParsedJson;

TEST(MixStoreTest, StartsDisconnected)
{
    const MixStore store;
    EXPECT_EQ(store.wsStatus(), QStringLiteral("disconnected"));
    EXPECT_FALSE(store.isConnected());
}

// The status is announced even when equal to the one held, unlike the values in the table of
// concerns further down, where a repeat is silent.
TEST(MixStoreTest, SetWsStatusNotifiesOnEveryCallAlsoWhenUnchanged)
{
    MixStore store;
    QSignalSpy changed(&store, &MixStore::connectionChanged);
    store.setWsStatus(QStringLiteral("connected"));
    store.setWsStatus(QStringLiteral("connected"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(store.isConnected());

    store.setWsStatus(QStringLiteral("reconnecting"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(store.isConnected());
}

TEST(MixStoreTest, OnlyTheExactConnectedTextCountsAsConnected)
{
    MixStore store;
    store.setWsStatus(QStringLiteral("Connected"));
    EXPECT_FALSE(store.isConnected());
}

class MixStoreClockTest : public ::testing::Test {
protected:
    void report(std::string_view json)
    {
        const ParsedJson playback(json);
        // The report is stamped with the virtual time. 40 is its round trip in milliseconds, which
        // reportRttMs() gives back.
        MixStoreFeed::applyPlaybackReport(store, playback.object(), clock.wallMs(), 40);
    }

    void content(std::string_view json)
    {
        const ParsedJson mixContent(json);
        MixStoreFeed::applyMixContent(store, mixContent.object());
    }

    // Must stay declared before the store, which is built from it and reads its holds off it.
    VirtualClock clock;
    MixStore store{clock};
};

TEST_F(MixStoreClockTest, ATappedLaneOutranksReportsForFiveSecondsInclusive)
{
    store.setActiveLaneOptimistic(QStringLiteral("line"));

    // The limit itself still belongs to the hold: at 5000 ms the reported lane is ignored, at 5001
    // ms it is taken. The hold covers the lane alone, so the downbeat of the same report applies
    // at once.
    clock.advanceMs(5000);
    report(R"({"active_lane_id":"section","current_downbeat":3})");
    EXPECT_EQ(store.activeLaneId(), QStringLiteral("line"));
    EXPECT_EQ(store.currentDownbeat(), 3);

    clock.advanceMs(1);
    report(R"({"active_lane_id":"section"})");
    EXPECT_EQ(store.activeLaneId(), QStringLiteral("section"));
}

TEST_F(MixStoreClockTest, RevertingTheLaneLetsTheVeryNextReportApply)
{
    store.setActiveLaneOptimistic(QStringLiteral("line"));
    // The clock has not moved since the tap, so without this call the hold would still keep
    // "section" out.
    store.revertOptimisticLane();
    report(R"({"active_lane_id":"section"})");
    EXPECT_EQ(store.activeLaneId(), QStringLiteral("section"));
}

TEST_F(MixStoreClockTest, APauseFreezesThePlayheadUntilTheEngineRunsTwoDownbeatsPastIt)
{
    report(R"({"current_downbeat":10})");
    store.setEnginePlaying(true);
    store.markPauseRequested();
    EXPECT_EQ(store.pauseDownbeat(), 10);

    // The pause was marked at downbeat 10, so the limit is 10 + 2 = 12. Reports of 11.5 and
    // exactly 12.0 leave it in force, and 12.01 is the first one past it.
    report(R"({"current_downbeat":11.5})");
    report(R"({"current_downbeat":12.0})");
    EXPECT_TRUE(store.pauseRequested());

    report(R"({"current_downbeat":12.01})");
    EXPECT_FALSE(store.pauseRequested());
    EXPECT_EQ(store.reportedDownbeat(), 12.01);
    EXPECT_EQ(store.reportRttMs(), 40);
}

TEST_F(MixStoreClockTest, AnEngineStateReportEndsThePauseAndNotifiesThoughPlayingDidNotChange)
{
    store.markPauseRequested();
    QSignalSpy changed(&store, &MixStore::playbackChanged);
    // The store was not playing before either, so the one notice comes from the pause ending. The
    // second call finds no pause and the same state, and stays silent.
    store.setEnginePlaying(false);
    EXPECT_FALSE(store.pauseRequested());
    EXPECT_EQ(changed.count(), 1);
    store.setEnginePlaying(false);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MixStoreClockTest, AnUnknownLaneIsRefusedBeforeAnythingChanges)
{
    const QString message = QStringLiteral("unknown lane — expected one of line, section, main");
    const MixConcernSpies concerns(store);
    try {
        // Lane ids are compared with case, so "Main" is not "main". FAIL() leaves the test at
        // once, so the checks below run only if both calls threw.
        store.setActiveLaneOptimistic(QStringLiteral("Main"));
        FAIL() << "a lane in the wrong case was taken";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("laneId"));
        EXPECT_EQ(error.message(), message);
    }
    try {
        // The downbeat 7 is valid and comes first in the text, yet it must not be applied: the
        // lane is checked before anything is written.
        report(R"({"current_downbeat":7,"active_lane_id":"vocals"})");
        FAIL() << "a report with an unknown lane was taken";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), message);
    }
    EXPECT_EQ(concerns.counts(), MixConcernSpies::kNone);
    EXPECT_EQ(store.activeLaneId(), QStringLiteral("main"));
    EXPECT_EQ(store.currentDownbeat(), 0);
    // Still 0, so the refused tap did not start a hold that would shut out later reports.
    EXPECT_EQ(store.laneHoldUntilMs(), 0);
}

TEST_F(MixStoreClockTest, AMistypedTempoLeavesTheWholeReportUnapplied)
{
    const MixConcernSpies concerns(store);
    // The readable downbeat 9 is given up together with the bad tempo, so the position stays
    // unknown and no report time is recorded.
    EXPECT_THROW(report(R"({"current_downbeat":9,"bpm":"fast"})"), FormatError);
    EXPECT_EQ(concerns.counts(), MixConcernSpies::kNone);
    EXPECT_FALSE(store.positionKnown());
    EXPECT_EQ(store.reportedAtMs(), 0);
}

TEST_F(MixStoreClockTest, OverlayLossSumsNewReportsHoldsFortyFiveSecondsAndIgnoresRepeats)
{
    QSignalSpy changed(&store, &MixStore::countersChanged);
    store.recordOverlayLoss(2, 2);
    store.recordOverlayLoss(2, 2);
    EXPECT_EQ(changed.count(), 1);
    // A report of no loss leaves no trace, not even its second number: the later (1, 5) still
    // counts as new although 5 was given here.
    store.recordOverlayLoss(0, 5);
    EXPECT_EQ(changed.count(), 1);

    // The second loss arrives within the hold of the first, so they add up to 2 + 2 = 4 and the 45
    // seconds start over.
    clock.advanceMs(30'000);
    store.recordOverlayLoss(2, 4);
    EXPECT_EQ(store.overlayLossHeld(), 4);
    EXPECT_EQ(store.overlayLossAdvisory(),
              QStringLiteral("4 mix layers were built but finished too late to play — you heard the mix without them. "
                             "Nothing is missing from your library; generation is running slightly behind the music."));

    clock.advanceMs(44'999);  // the hold runs from the latest report
    EXPECT_EQ(store.overlayLossHeld(), 4);
    clock.advanceMs(1);
    EXPECT_EQ(store.overlayLossHeld(), 0);
    EXPECT_EQ(store.overlayLossAdvisory(), std::nullopt);
    // Two accepted losses and the end of the hold make three notices; the repeat and the report of
    // no loss made none.
    EXPECT_EQ(changed.count(), 3);

    store.recordOverlayLoss(1, 5);
    EXPECT_EQ(store.overlayLossAdvisory(),
              QStringLiteral("1 mix layer was built but finished too late to play — you heard the mix without it. "
                             "Nothing is missing from your library; generation is running slightly behind the music."));
}

TEST_F(MixStoreClockTest, MalformedContentLeavesTheStoreAsItWasAndTellsNobody)
{
    content(R"({"mix_name":"Friday","segments":[],"undo_last_available":false})");
    store.setSwitchPending(4);
    const MixConcernSpies concerns(store);

    // Both texts lead with good values and end with one that can't be read, so a store that
    // applied fields while reading would show Saturday.
    const std::string_view malformed[] = {
        R"({"mix_name":"Saturday","undo_last_available":true,"segments":[7]})",
        R"({"mix_name":"Saturday","undo_last_available":true,"current_downbeat":"late"})",
    };
    for (const std::string_view json : malformed) {
        SCOPED_TRACE(std::string(json));
        EXPECT_THROW(content(json), FormatError);
        EXPECT_EQ(store.mixName(), QStringLiteral("Friday"));
        EXPECT_FALSE(store.undoLastAvailable());
        EXPECT_EQ(store.switchPendingCompseg(), 4);
    }
    EXPECT_EQ(concerns.counts(), MixConcernSpies::kNone);
}

TEST_F(MixStoreClockTest, ContentWithSegmentsEndsThePendingMarksContentWithoutKeepsThem)
{
    store.setSwitchPending(2);
    store.setVocalEditPending(QStringLiteral("section"), QStringLiteral("run-1"), VocalEditKind::extend);
    // This content has no segment list, so it says nothing on whether the pending switch or edit
    // has arrived, and both marks stay.
    content(R"({"undo_last_available":true})");
    EXPECT_EQ(store.switchPendingCompseg(), 2);
    EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("section")).size(), 1);

    QSignalSpy changed(&store, &MixStore::contentChanged);
    // The list being there is what counts, even when empty. Both marks end with a single notice.
    content(R"({"segments":[]})");
    EXPECT_EQ(store.switchPendingCompseg(), std::nullopt);
    EXPECT_TRUE(store.pendingVocalEdits().isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(MixStoreClockTest, PendingMarksEndByThemselvesAfterTheirHold)
{
    struct Case {
        const char* name;
        VocalEditKind kind;
        qint64 holdMs;
    };
    for (const Case& mark : {Case{"extend", VocalEditKind::extend, 45'000}, Case{"dismiss", VocalEditKind::dismiss, 15'000},
                             Case{"advance", VocalEditKind::advance, 15'000}}) {
        SCOPED_TRACE(mark.name);
        store.setVocalEditPending(QStringLiteral("line"), QStringLiteral("r"), mark.kind);
        // Created after the mark is set, so the one notice counted is the mark running out, with
        // no call to the store in between. An extend is still held at 44,999 ms and gone at
        // 45,000.
        QSignalSpy changed(&store, &MixStore::contentChanged);
        clock.advanceMs(mark.holdMs - 1);
        EXPECT_EQ(store.pendingVocalEditsForLane(QStringLiteral("line")).value(QStringLiteral("r")), mark.kind);
        clock.advanceMs(1);
        EXPECT_TRUE(store.pendingVocalEdits().isEmpty());
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(MixStoreClockTest, ResetKeepsEveryCounterSoNoNoticeFiresAgain)
{
    store.recordAudioDropout(QStringLiteral("start"), std::nullopt);
    store.recordTapGiveUp(QStringLiteral("play"), QStringLiteral("busy"), std::nullopt);
    store.recordGenerationBackpressure({.stallActive = true, .state = QStringLiteral("distress")});
    store.setWsStatus(MixStore::kStatusConnected);
    report(R"({"current_downbeat":30,"bpm":128})");

    // The set-up calls above have notified already, so the spies start here and see the reset
    // alone: one notice for each of the five concerns.
    const MixConcernSpies concerns(store);
    store.resetEventState();
    EXPECT_EQ(concerns.counts(), (MixConcernSpies::Counts{1, 1, 1, 1, 1}));
    EXPECT_EQ(store.wsStatus(), MixStore::kStatusDisconnected);
    EXPECT_EQ(store.bpm(), 120);
    EXPECT_FALSE(store.positionKnown());
    // Connection and playback went back to their defaults, such as tempo 128 to 120, but the
    // counts stay. A count that restarted at 0 would make old events look new when it rose again.
    EXPECT_EQ(store.audioDropoutCount(), 1);
    EXPECT_EQ(store.tapGiveUpCount(), 1);
    EXPECT_EQ(store.backpressure().distressCount(), 1);
    EXPECT_EQ(store.backpressure().backboneStallCount(), 1);
}

TEST_F(MixStoreClockTest, EachChangeNotifiesItsOwnConcernOnceAndTheSameValueAgainNothing)
{
    struct Case {
        const char* name;
        std::function<void(MixStore&)> apply;
        // The expected notices for two equal calls, in the order connection, playback, content,
        // health, counters. A 1 therefore also says that the second call was silent.
        MixConcernSpies::Counts counts;
    };
    const Case cases[] = {
        {"role", [](MixStore& s) { s.setConnectionClass(ConnectionClass::guest); }, {1, 0, 0, 0, 0}},
        {"capability", [](MixStore& s) { s.setCanProcessNow(true); }, {1, 0, 0, 0, 0}},
        {"target tempo", [](MixStore& s) { s.setTargetBpm(128.0); }, {0, 1, 0, 0, 0}},
        {"engine playing", [](MixStore& s) { s.setEnginePlaying(true); }, {0, 1, 0, 0, 0}},
        {"tapped lane", [](MixStore& s) { s.setActiveLaneOptimistic(QStringLiteral("line")); }, {0, 1, 0, 0, 0}},
        {"pause", [](MixStore& s) { s.markPauseRequested(); }, {0, 1, 0, 0, 0}},
        {"mix content",
         [](MixStore& s) {
             // The text is parsed anew on each call, so the silent second call shows that content
             // is compared by value.
             const ParsedJson json(R"({"mix_name":"Friday","segments":[],"clip_directory":{"c1":{"title":"One"}}})");
             MixStoreFeed::applyMixContent(s, json.object());
         },
         {0, 0, 1, 0, 0}},
        {"pending switch", [](MixStore& s) { s.setSwitchPending(3); }, {0, 0, 1, 0, 0}},
        {"engine health", [](MixStore& s) { s.setEngineHealth(QStringLiteral("degraded")); }, {0, 0, 0, 1, 0}},
        {"dead stream", [](MixStore& s) { s.setAudioStreamDead(true); }, {0, 0, 0, 1, 0}},
        {"stem failures", [](MixStore& s) { s.recordStemDecodeFailure(2); }, {0, 0, 0, 0, 1}},
        {"dropout", [](MixStore& s) { s.recordAudioDropout(QStringLiteral("start"), std::nullopt); }, {0, 0, 0, 0, 1}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh store for each row, so that no value set by an earlier row can turn the first
        // call into a repeat.
        MixStore fresh(clock);
        const MixConcernSpies concerns(fresh);
        row.apply(fresh);
        row.apply(fresh);
        EXPECT_EQ(concerns.counts(), row.counts);
    }
}

TEST_F(MixStoreClockTest, ANewDirectoryReplacesTheOneHeldAndTheLinksCopyFollows)
{
    content(R"({"segments":[],"clip_directory":{"c1":{"title":"One"}}})");
    content(R"({"segments":[],"clip_directory":{"c2":{"title":"Two"}}})");
    // The new directory is not merged into the old one, so c1 is gone.
    EXPECT_EQ(store.clipDirectory().keys(), QList<QString>{QStringLiteral("c2")});
    // The held lists must share the very data of the store's directory; an equal but separate copy
    // would fail here.
    EXPECT_TRUE(store.heldLists()->current().clipDirectory.isSharedWith(store.clipDirectory()));
}

TEST_F(MixStoreClockTest, APlaybackReportNotifiesPlaybackEveryTimeAndNeverContent)
{
    content(R"({"segments":[],"current_downbeat":2})");
    const MixConcernSpies concerns(store);
    report(R"({"current_downbeat":3,"active_lane_id":"section","bpm":126})");
    // An identical report still notifies playback, hence 2, and neither report touches content
    // even though the store holds some.
    report(R"({"current_downbeat":3,"active_lane_id":"section","bpm":126})");
    EXPECT_EQ(concerns.counts(), (MixConcernSpies::Counts{0, 2, 0, 0, 0}));
}

TEST(MixStoreBackpressureTest, CountsEachOnsetOnceAndAReasonAloneIsNewsWithoutACount)
{
    MixStore store;
    QSignalSpy changed(&store, &MixStore::countersChanged);
    const GenerationBackpressureReport distress{.stallActive = true,
                                                .stallReason = QStringLiteral("forced_exit_no_candidate"),
                                                .sheds = QHash<QString, bool>{{QStringLiteral("secondary_mains"), true}},
                                                .state = QStringLiteral("distress")};
    store.recordGenerationBackpressure(distress);
    store.recordGenerationBackpressure(distress);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store.mainScopeExhausted());

    // A reset field means "not told", which differs from false: leaving out the stall flag does
    // not end the stall. The new reason is news and notifies, but it is no new onset, so the stall
    // count stays at 1.
    GenerationBackpressureReport reasonOnly = distress;
    reasonOnly.stallActive.reset();
    reasonOnly.sheds.reset();
    reasonOnly.stallReason = QStringLiteral("no_headroom");
    store.recordGenerationBackpressure(reasonOnly);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.backpressure().backboneStallReason(), QStringLiteral("no_headroom"));

    reasonOnly.stallReason.reset();  // no stall flag and no reason: the stall stays as it was
    store.recordGenerationBackpressure(reasonOnly);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(store.backpressure().distressCount(), 1);
    EXPECT_EQ(store.backpressure().secondaryMainsShedCount(), 1);
    EXPECT_EQ(store.backpressure().backboneStallCount(), 1);
}

TEST(MixStoreTransitionTest, AStateReportStillShowingACompletedTransitionIsIgnored)
{
    MixStore store;
    const std::optional<LiveTransition> a =
        LiveTransition::fromEvent(ParsedJson(R"({"transition_id":"A","source_compseg_idx":2.7,"target_compseg_idx":3})").object());
    const std::optional<LiveTransition> b = LiveTransition::fromEvent(ParsedJson(R"({"transition_id":"B"})").object());
    ASSERT_TRUE(a && b);
    store.applyTransitionStarted(*b);

    const MixConcernSpies concerns(store);
    // B is the live transition, so completing A removes nothing and tells nobody. The store still
    // remembers that A is over, which the next step relies on.
    store.applyTransitionCompleted(*a);
    EXPECT_EQ(concerns.counts(), MixConcernSpies::kNone);
    EXPECT_EQ(store.liveTransition()->transitionId, QStringLiteral("B"));

    // The report still names A, which has completed, so it must not push B aside.
    store.applyEngineStateTransition(a);
    EXPECT_EQ(store.liveTransition()->transitionId, QStringLiteral("B"));
    // A started event is taken even for an id that has completed before; only the state report is
    // held back. In the text, the source index 2.7 is cut to 2 and the value that was not sent
    // reads null.
    store.applyTransitionStarted(*a);
    EXPECT_EQ(store.liveTransition()->toString(), QStringLiteral("LiveTransition(A, 2→3, null)"));
}

}  // namespace
