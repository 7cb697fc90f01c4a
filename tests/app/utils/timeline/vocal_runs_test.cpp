/*
 * Pins down how the vocal lines of a mix become runs: how lines are grouped per lane, keyed,
 * merged into one line, looked up by downbeat and given one of two halves. The grouping tests wrap
 * hand-built lines in segments and compare just the sizes of the runs, in order. The later tests
 * skip grouping and pass lines or spans directly, so a failure there does not depend on the
 * grouping rules. The half assignment takes its own earlier result as input, and the last test
 * feeds one result back in to check that.
 */
#include "utils/timeline/vocal_runs.h"

#include "models/mix/mix_segment_view.h"
#include "models/mix/vocal_line_view.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace {

// Leaves lineIndex unset, so a test that needs an addressable line has to set it afterwards.
VocalLineView line(const QString& clipId, double start, double end, std::optional<QString> segrefId = std::nullopt,
                   const QString& text = QStringLiteral("la"))
{
    VocalLineView result;
    result.clipId = clipId;
    result.text = text;
    result.startDownbeat = start;
    result.endDownbeat = end;
    result.segrefId = std::move(segrefId);
    return result;
}

MixSegmentView segmentWithSectionLines(QList<VocalLineView> lines)
{
    MixSegmentView segment;
    segment.sectionVocalLines = std::move(lines);
    return segment;
}

// Keeps the order of the runs, so {4, 1} and {1, 4} are different answers.
QList<int> runSizes(const QList<VocalRun>& runs)
{
    QList<int> sizes;
    for (const VocalRun& run : runs)
        sizes.append(int(run.size()));
    return sizes;
}

TEST(VocalRunsTest, KeysNameRunsAndLines)
{
    EXPECT_EQ(VocalRuns::vocalRunKeyFor(QStringLiteral("abc"), std::nullopt, 12), QStringLiteral("abc@12.0"));
    EXPECT_EQ(VocalRuns::vocalRunKeyFor(QStringLiteral("abc"), std::nullopt, 12.25), QStringLiteral("abc@12.25"));
    // A reference replaces both clip and start in the key, so the key stays the same when the run
    // moves.
    EXPECT_EQ(VocalRuns::vocalRunKeyFor(QStringLiteral("abc"), QStringLiteral("s7"), 12), QStringLiteral("seg:s7"));

    VocalLineView addressed = line(QStringLiteral("abc"), 12, 14, QStringLiteral("s7"));
    EXPECT_FALSE(VocalRuns::vocalLineKey(addressed)) << "no line index";
    addressed.lineIndex = 3;
    EXPECT_EQ(VocalRuns::vocalLineKey(addressed), QStringLiteral("seg:s7#line3"));
}

TEST(VocalRunsTest, ASongContinuesIntoANewReferenceOnlyWhenSeamless)
{
    struct Case {
        const char* name;
        double secondStart;
        QList<int> sizes;
    };
    // The first line ends at 4. A start at 4.005 is near enough to join across the change from
    // reference A to B, while 0.02 either way splits, so an overlap is no more seamless than a
    // gap.
    const Case cases[] = {
        {"gap_0.005_joins", 4.005, {2}},
        {"gap_0.02_splits", 4.02, {1, 1}},
        {"overlap_0.02_splits", 3.98, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MixSegmentView> segments{segmentWithSectionLines(
            {line(QStringLiteral("song"), 0, 4, QStringLiteral("A")), line(QStringLiteral("song"), c.secondStart, 8, QStringLiteral("B"))})};
        EXPECT_EQ(runSizes(VocalRuns::vocalRunGroupsForLane(segments, QStringLiteral("section"))), c.sizes);
    }
}

TEST(VocalRunsTest, RunsFollowReferencesSongsAndSegments)
{
    const QString song = QStringLiteral("song");
    // One reference holds a run together across segments, even over the silence from 4 to 12.
    const QList<MixSegmentView> sameReference{
        segmentWithSectionLines({line(song, 0, 4, QStringLiteral("A"))}),
        segmentWithSectionLines({line(song, 12, 16, QStringLiteral("A"))})};
    EXPECT_EQ(runSizes(VocalRuns::vocalRunGroupsForLane(sameReference, QStringLiteral("section"))), (QList<int>{2}));

    // Without references, gaps inside one segment do not split: 4 to 9 and 12 to 30 both stay
    // joined. Between segments the seam decides: 10 to 10.005 continues the run, 31 to 40 starts a
    // new one. That gives four lines, then one.
    const QList<MixSegmentView> unreferenced{
        segmentWithSectionLines({line(song, 0, 4), line(song, 9, 10)}),
        segmentWithSectionLines({line(song, 10.005, 12), line(song, 30, 31)}),
        segmentWithSectionLines({line(song, 40, 41)})};
    EXPECT_EQ(runSizes(VocalRuns::vocalRunGroupsForLane(unreferenced, QStringLiteral("section"))), (QList<int>{4, 1}));

    // A change of clip splits even where the lines touch at 4 inside one segment.
    const QList<MixSegmentView> otherSong{segmentWithSectionLines({line(song, 0, 4), line(QStringLiteral("other"), 4, 8)})};
    EXPECT_EQ(runSizes(VocalRuns::vocalRunGroupsForLane(otherSong, QStringLiteral("section"))), (QList<int>{1, 1}));

    // In the "line" lane each line is a run of its own, though these two share a reference and
    // touch, which would join them in the "section" lane.
    MixSegmentView lineLane;
    lineLane.lineVocalLines = {line(song, 0, 4, QStringLiteral("A")), line(song, 4, 8, QStringLiteral("A"))};
    EXPECT_EQ(runSizes(VocalRuns::vocalRunGroupsForLane({lineLane}, QStringLiteral("line"))), (QList<int>{1, 1}));
}

TEST(VocalRunsTest, AnUnknownLaneFailsBeforeReadingSegments)
{
    // Lane names are case-sensitive, so "Main" is unknown. With no segments to read, the error can
    // only come from the check of the name.
    try {
        (void)VocalRuns::vocalRunGroupsForLane({}, QStringLiteral("Main"));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("laneType"));
        EXPECT_EQ(error.message(), QStringLiteral("unknown vocal lane — expected one of main, section, line"));
    }
}

TEST(VocalRunsTest, MergingKeepsRealTimingsAndDividesTheRest)
{
    VocalLineView timed = line(QStringLiteral("song"), 0, 2, QStringLiteral("A"), QStringLiteral("hello there"));
    timed.words = {WordTiming{0, 1, 0.9}, WordTiming{1, 2, 0.8}};
    timed.wordQuality = 0.75;
    timed.lineIndex = 0;
    const VocalLineView untimed = line(QStringLiteral("song"), 4, 6, QStringLiteral("A"), QStringLiteral("friend"));

    // The lines are passed latest first; the merged text shows that they are put in order of start
    // before joining.
    const VocalLineView merged = VocalRuns::mergeVocalRun({untimed, timed});
    EXPECT_EQ(merged.text, QStringLiteral("hello there friend"));
    EXPECT_EQ(merged.startDownbeat, 0);
    EXPECT_EQ(merged.endDownbeat, 6);
    EXPECT_EQ(merged.segrefId, QStringLiteral("A"));
    // A merged line stands for several lines, so it carries no index even though one of its parts
    // had index 0.
    EXPECT_FALSE(merged.lineIndex);
    ASSERT_EQ(merged.words.size(), 3);
    // The untimed line has a single word, which takes the whole span from 4 to 6. The 0 as third
    // value sets it apart from the real timings, which keep 0.9 and 0.8.
    EXPECT_EQ(merged.words[2], (WordTiming{4, 6, 0}));
    EXPECT_DOUBLE_EQ(merged.wordQuality, 0.75);

    // With no real timing in the run, no words are made up by division: the list stays empty and
    // the quality 0.
    const VocalLineView neither = VocalRuns::mergeVocalRun({untimed, line(QStringLiteral("song"), 6, 7, QStringLiteral("A"), QStringLiteral("again"))});
    EXPECT_TRUE(neither.words.isEmpty());
    EXPECT_EQ(neither.wordQuality, 0);
}

TEST(VocalRunsTest, LinesAtADownbeat)
{
    VocalLineView first = line(QStringLiteral("song"), 0, 2, QStringLiteral("A"));
    VocalLineView second = line(QStringLiteral("song"), 6, 8, QStringLiteral("B"));
    second.lineIndex = 1;
    // The lines are out of order on purpose, and the one from 3 to 4 has no reference, so a lookup
    // of references has to pass over it.
    const VocalRun run{line(QStringLiteral("song"), 3, 4), first, second};

    EXPECT_EQ(VocalRuns::segrefIdAt(run, 1), QStringLiteral("A"));
    // Downbeat 4 is 2 after the end of A and 2 before the start of B, and the tie goes to A. At 5
    // the distances are 3 and 1, so B wins.
    EXPECT_EQ(VocalRuns::segrefIdAt(run, 4), QStringLiteral("A")) << "equally near: the earlier line";
    EXPECT_EQ(VocalRuns::segrefIdAt(run, 5), QStringLiteral("B"));
    // The line at downbeat 1 has a reference but no index; the lookup gives nothing there rather
    // than falling back to the second line, which has both.
    EXPECT_FALSE(VocalRuns::addressableLineAt(run, 1)) << "no line index";
    EXPECT_EQ(VocalRuns::addressableLineAt(run, 7), second);
}

TEST(VocalRunsTest, HalvesAlternateAndStayStableAcrossBuilds)
{
    // "b" overlaps "a" from 2 to 4 and so takes the other half. "c" starts at 5, after "a" has
    // ended, so it needs to avoid only "b" and returns to half 0.
    const QList<VocalRunSpan> runs{{QStringLiteral("a"), 0, 4}, {QStringLiteral("b"), 2, 6}, {QStringLiteral("c"), 5, 9}};
    const QHash<QString, SublaneHalf> fresh = VocalRuns::assignSublaneHalves({}, runs);
    EXPECT_EQ(fresh.value(QStringLiteral("a")).half, 0);
    EXPECT_EQ(fresh.value(QStringLiteral("b")).half, 1);
    EXPECT_EQ(fresh.value(QStringLiteral("c")).half, 0);
    // Feeding a result back with unchanged runs must change nothing, or runs would jump between
    // halves on each rebuild.
    EXPECT_EQ(VocalRuns::assignSublaneHalves(fresh, runs), fresh);

    // "c" moved to start at 5.5: it inherits the half of the old "c" it overlaps most.
    const QHash<QString, SublaneHalf> moved = VocalRuns::assignSublaneHalves(
        fresh, {{QStringLiteral("a"), 0, 4}, {QStringLiteral("b"), 2, 6}, {QStringLiteral("c2"), 5.5, 9}});
    // "c2" shares 3.5 downbeats with the old "c" and 0.5 with the old "b".
    EXPECT_EQ(moved.value(QStringLiteral("c2")).half, 0);
    // The result holds only the runs passed in; keys that are gone are not carried along.
    EXPECT_FALSE(moved.contains(QStringLiteral("c")));

    // "d" overlaps the old "c" most, but taking its half would stack it on "a" just before it.
    const QHash<QString, SublaneHalf> stacked = VocalRuns::assignSublaneHalves(
        fresh, {{QStringLiteral("a"), 0, 4}, {QStringLiteral("d"), 3.5, 12}});
    // "d" shares 0.5 with the old "a", 2.5 with "b" and 4 with "c", which points to half 0. But
    // "a" lasts until 4, past the start of "d" at 3.5, so half 1 is used.
    EXPECT_EQ(stacked.value(QStringLiteral("d")).half, 1);
}

}  // namespace
