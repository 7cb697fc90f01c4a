/*
 * Checks which section vocal and which main change come next beyond the window. First the clips on
 * screen or playing are collected; a candidate whose clip is among them is passed over, and the
 * earliest of the others wins. Equal starts are decided by the smaller compseg and then, for
 * section vocals, by the smaller clip id. The segments lie around a fixed window so that each rule
 * decides once.
 */
#include "utils/timeline/offscreen_selection.h"

#include "models/mix/mix_segment_view.h"
#include "support/shuffled_mix.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::indexedSegment;

// The window is [0, 10]; the playhead at 1.
constexpr double kNow = 1;
constexpr double kWindowStart = 0;
constexpr double kWindowEnd = 10;

// The reference is derived from the clip id, so the expected target also shows which line was
// picked.
VocalLineView sectionLine(const QString& clipId, double start, double end)
{
    VocalLineView line;
    line.clipId = clipId;
    line.startDownbeat = start;
    line.endDownbeat = end;
    line.segrefId = clipId + QStringLiteral("-ref");
    return line;
}

TEST(OffscreenSelectionTest, NextSectionVocalSkipsSongsOnScreenOrPlaying)
{
    MixSegmentView visible = indexedSegment(QStringLiteral("main-a"), 0, 12, 0);
    visible.lineVocalLines = {sectionLine(QStringLiteral("seen-in-line-lane"), 8, 9)};
    MixSegmentView later = indexedSegment(QStringLiteral("main-b"), 12, 12, 2);
    // Two earlier candidates fall away: the line at 12 has a clip seen in the line lane at 8..9,
    // and the one at 12.5 has the clip of the playing main. That leaves the lines at 14.
    later.sectionVocalLines = {sectionLine(QStringLiteral("seen-in-line-lane"), 12, 13),
                               sectionLine(QStringLiteral("main-a"), 12.5, 13),
                               sectionLine(QStringLiteral("zed"), 14, 15)};
    MixSegmentView tie = indexedSegment(QStringLiteral("main-c"), 14, 4, 1);
    // The smaller clip id stands second in the list, so taking the first match would give zed.
    tie.sectionVocalLines = {sectionLine(QStringLiteral("zed"), 14, 15), sectionLine(QStringLiteral("abe"), 14, 15)};

    const QSet<QString> occupied = OffscreenSelection::occupiedClipIds({visible, later, tie}, kNow, kWindowStart, kWindowEnd);
    // A line counts for the clips on screen whichever lane it is in; main-b and main-c start after
    // 10 and stay out.
    EXPECT_EQ(occupied, (QSet<QString>{"main-a", "seen-in-line-lane"}));

    const auto target = OffscreenSelection::nextOffscreenSectionClip({visible, later, tie}, kNow, kWindowStart, kWindowEnd);
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, (OffscreenSectionTarget{QStringLiteral("abe"), 1, 14, QStringLiteral("abe-ref")}))
        << "at 14: compseg 1 before 2, then the smaller clip id";
}

TEST(OffscreenSelectionTest, NextMainChangeIsATransitionOrASegmentWithAlternatives)
{
    const MixSegmentView playing = indexedSegment(QStringLiteral("a"), 0, 12, 0);
    const MixSegmentView plain = indexedSegment(QStringLiteral("b"), 12, 4, 1);
    MixSegmentView backToPlaying = indexedSegment(QStringLiteral("c"), 16, 4, 2);
    backToPlaying.isTransition = true;
    // The destination decides, not the segment's own clip: c is not on screen, but a is playing.
    backToPlaying.toClipId = QStringLiteral("a");
    MixSegmentView offering = indexedSegment(QStringLiteral("d"), 20, 4, 3);
    offering.secondaryMains = {SecondaryMainView{QStringLiteral("e"), false, std::nullopt, 0}};
    MixSegmentView transitionWithoutDestination = indexedSegment(QStringLiteral("f"), 20, 4, 2);
    transitionWithoutDestination.isTransition = true;

    const QList<MixSegmentView> segments{playing, plain, backToPlaying, offering, transitionWithoutDestination};
    // The result is a position in the list: 4 is the last segment, whose compseg is 2. It beats
    // the segment before it, which also starts at 20 but has compseg 3.
    EXPECT_EQ(OffscreenSelection::nextOffscreenMainTransition(segments, kNow, kWindowStart, kWindowEnd), 4)
        << "the plain segment never counts, the transition back to a playing song is skipped, "
           "and at 20 compseg 2 wins";
    // With no destination given, the segment's own clip stands in for it.
    EXPECT_EQ(OffscreenSelection::nextMainClipOf(transitionWithoutDestination), QStringLiteral("f"));
    EXPECT_FALSE(OffscreenSelection::nextOffscreenMainTransition({playing, plain}, kNow, kWindowStart, kWindowEnd));
}

}  // namespace
