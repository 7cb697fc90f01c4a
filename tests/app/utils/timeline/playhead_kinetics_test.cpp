/*
 * Drives the playhead frame by frame with made-up clocks and checks how the shown downbeat follows
 * the reported one. Stopped, it eases over medium distances and jumps over long or tiny ones;
 * playing, it runs at the tempo towards a target that leads the report by its age; with a pause
 * requested it stands still. The state lives in PlayheadKinetics between ticks, so the first frame
 * of a test sets the starting position. The last test covers the tempo at a downbeat.
 */
#include "utils/timeline/playhead_kinetics.h"

#include "models/mix/mix_segment_view.h"
#include "utils/timeline/instantaneous_bpm.h"
#include "utils/timeline/playhead_report.h"

#include <gtest/gtest.h>

namespace {

// A fixed wall clock makes the age of a report exact, whatever the machine's own time is.
constexpr qint64 kNowMs = 1'700'000'000'000;

class PlayheadKineticsTest : public ::testing::Test {
protected:
    // One frame `dtMs` after the previous one.
    double frame(double dtMs)
    {
        _elapsedUs += qint64(dtMs * 1000);
        return kinetics.tick(_elapsedUs, kNowMs, report);
    }

    PlayheadKinetics kinetics;
    PlayheadReport report;

private:
    qint64 _elapsedUs = 0;
};

TEST_F(PlayheadKineticsTest, StoppedItEasesTowardsTheReportOverAbout180Ms)
{
    frame(16);
    report.reportedDownbeat = 1;
    // 18 ms of 180 ms is a tenth of the way from 0 to 1.
    EXPECT_NEAR(frame(18), 0.1, 1e-9);
}

TEST_F(PlayheadKineticsTest, StoppedItTakesFarOrNearReportsAtOnce)
{
    struct Case {
        const char* name;
        double report;
    };
    for (const Case& c : {Case{"three_away", 3.0}, Case{"a_thousandth_away", 0.001}}) {
        SCOPED_TRACE(c.name);
        PlayheadKinetics fresh;
        PlayheadReport stopped;
        // The first tick places the playhead at 0. The second comes 18 ms later, where easing
        // would have reached 0.3 or 0.0001 instead of the report.
        fresh.tick(16'000, kNowMs, stopped);
        stopped.reportedDownbeat = c.report;
        EXPECT_DOUBLE_EQ(fresh.tick(34'000, kNowMs, stopped), c.report);
    }
}

TEST_F(PlayheadKineticsTest, PlayingItLeadsTheReportByItsAgeAndPartOfTheRoundTrip)
{
    report.isPlaying = true;
    frame(16);
    // 120 bpm is 2000 ms a downbeat; 500 ms old + 0.55 × 100 ms + 1 ms = 556 ms.
    report.reportedDownbeat = 10;
    report.reportedBpm = 120;
    report.reportedAtMs = kNowMs - 500;
    report.reportRttMs = 100;
    // 556 ms at 2000 ms a downbeat is 0.278, added to the reported 10.
    EXPECT_NEAR(frame(16), 10.278, 1e-9) << "more than two downbeats off: it jumps to the target";
}

TEST_F(PlayheadKineticsTest, PlayingItRunsAtTheTempoAndLeadsAtMostTenSeconds)
{
    report.isPlaying = true;
    report.reportedBpm = 120;
    EXPECT_DOUBLE_EQ(frame(16), 0) << "the first frame shows the report";
    // Fresh report: 1 ms lead is inside the dead band, so it runs at the tempo.
    report.reportedAtMs = kNowMs;
    // 20 ms at 2000 ms a downbeat is 0.01.
    EXPECT_NEAR(frame(20), 0.01, 1e-12);

    report.reportedAtMs = kNowMs - 30'000;
    // 10 s is 5 downbeats at 120 bpm. The result is exactly 5, so the cap covers the extra 1 ms of
    // lead as well.
    EXPECT_DOUBLE_EQ(frame(16), 5) << "a 30 s old report leads by 10 s";
}

TEST_F(PlayheadKineticsTest, FrozenWhileAPauseIsRequested)
{
    report.isPlaying = true;
    report.reportedDownbeat = 4;
    frame(16);
    report.pauseRequested = true;
    // The new report is three downbeats away, which would make a running playhead jump.
    report.reportedDownbeat = 7;
    EXPECT_DOUBLE_EQ(frame(16), 4);
    EXPECT_DOUBLE_EQ(frame(16), 4);
}

TEST(InstantaneousBpmTest, BlendsThroughATransitionAndFallsBackOutside)
{
    MixSegmentView transition;
    transition.startDownbeat = 0;
    transition.downbeats = 8;
    transition.isTransition = true;
    transition.bpm = 90;
    transition.fromBpm = 100;
    transition.toBpm = 140;
    MixSegmentView untimed;
    untimed.startDownbeat = 8;
    untimed.downbeats = 8;
    const QList<MixSegmentView> segments{transition, untimed};

    // A quarter of the way from 100 to 140 is 110; the segment's own 90 plays no part inside a
    // transition.
    EXPECT_DOUBLE_EQ(instantaneousBpm(segments, 2, 120), 110);
    EXPECT_DOUBLE_EQ(instantaneousBpm(segments, 9, 123), 123) << "a segment without a tempo";
    EXPECT_DOUBLE_EQ(instantaneousBpm(segments, 20, 123), 123) << "outside every segment";
}

}  // namespace
