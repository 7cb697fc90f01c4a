/*
 * Checks how the height of the roll is divided into lanes, halves and the band of alternatives,
 * and how a pointer position is mapped back to them. The vertical part needs the height alone;
 * finding a band tile also needs the segments, the viewport, the playhead and the width. The
 * numbers follow from one height, so a changed gap or margin shows up in several tests.
 */
#include "utils/timeline/roll_lane_geometry.h"

#include "models/mix/mix_segment_view.h"
#include "utils/timeline/roll_viewport.h"

#include <gtest/gtest.h>

namespace {

// Height 416: lanes of 100 px at 2, 106 and 210; the band from 312 in rows of 32 px.
constexpr double kHeight = 416;

// Each alternative takes one row of the band, so their number decides which rows can be hit.
MixSegmentView segmentWithAlternatives(double start, double length, int alternatives)
{
    MixSegmentView segment;
    segment.startDownbeat = start;
    segment.downbeats = length;
    for (int i = 0; i < alternatives; ++i)
        segment.secondaryMains.append(SecondaryMainView{QStringLiteral("alt%1").arg(i), false, std::nullopt, i});
    return segment;
}

TEST(RollLaneGeometryTest, SharesTheHeightBetweenLanesHalvesAndBand)
{
    const RollLaneGeometry geometry(kHeight);
    EXPECT_DOUBLE_EQ(geometry.laneHeight(), 100);
    EXPECT_DOUBLE_EQ(geometry.laneTop(1), 106);
    EXPECT_DOUBLE_EQ(geometry.bandTop(), 312);
    EXPECT_DOUBLE_EQ(geometry.bandTileHeight(), 32);
    // Rows are 32 px high and 34 px apart, so row 2 starts 68 px below the band's top.
    EXPECT_DOUBLE_EQ(geometry.bandRowTop(2), 312 + 68);
    // Two margins of 3 px and a gap of 2 px leave 92 of the 100 px, 46 for each half.
    EXPECT_DOUBLE_EQ(geometry.halfHeight(), 46);
    EXPECT_DOUBLE_EQ(geometry.halfOffset(1), 3 + 46 + 2);
}

TEST(RollLaneGeometryTest, HitTestsLanesHalvesAndBandRows)
{
    const RollLaneGeometry geometry(kHeight);
    struct Case {
        const char* name;
        double y;
        RollLaneHit hit;
    };
    // The expected hit lists whether it is in the band, then lane, half and row. The halves divide
    // at half the lane height, 2 + 50 = 52, although the lower one is drawn from 53. Lane and half
    // stay 0 in the band.
    const Case cases[] = {
        {"line_upper", 10, {false, 0, 0, 0}},
        {"line_lower_from_half_height", 52, {false, 0, 1, 0}},
        {"gap_below_line_is_still_line", 103, {false, 0, 1, 0}},
        {"section", 150, {false, 1, 0, 0}},
        {"main_lower", 300, {false, 2, 1, 0}},
        {"band_row_0", 312, {true, 0, 0, 0}},
        {"band_row_1", 346, {true, 0, 0, 1}},
        {"band_below_last_row_clamps", 500, {true, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(geometry.hitTest(c.y), c.hit);
    }
}

TEST(RollLaneGeometryTest, BandTileIsTheFirstUnplayedSegmentWithTheColumnUnderX)
{
    const RollLaneGeometry geometry(kHeight);
    const RollViewport view(1, false, 0);  // 200 px per downbeat from downbeat 0
    const QList<MixSegmentView> segments{segmentWithAlternatives(0, 4, 3), segmentWithAlternatives(4, 4, 1)};

    // x 100 is 28 px into the first segment's column; it ends before the playhead at 5.
    EXPECT_EQ(geometry.bandTileAt(segments, 100, 320, view, 1, 1000), (RollBandHit{0, 0}));
    // Row 1 covers 346 to 378, so 350 hits it.
    EXPECT_EQ(geometry.bandTileAt(segments, 100, 350, view, 1, 1000), (RollBandHit{0, 1}));
    // With the playhead at 5 the first segment, which ends at 4, is played. The second one starts
    // at x 800, so nothing lies under 100.
    EXPECT_FALSE(geometry.bandTileAt(segments, 100, 320, view, 5, 1000));
    EXPECT_FALSE(geometry.bandTileAt(segments, 20, 320, view, 1, 1000)) << "the arrow cell is no tile";
    // The second segment offers one alternative: its second row hits nothing.
    EXPECT_EQ(geometry.bandTileAt(segments, 900, 320, view, 1, 1000), (RollBandHit{1, 0}));
    EXPECT_FALSE(geometry.bandTileAt(segments, 900, 350, view, 1, 1000));
    EXPECT_FALSE(geometry.bandTileAt(segments, 900, 200, view, 1, 1000)) << "above the band";
}

TEST(RollLaneGeometryTest, MainSegmentUnderADownbeatIsHalfOpen)
{
    const QList<MixSegmentView> segments{segmentWithAlternatives(0, 4, 0), segmentWithAlternatives(4, 4, 0)};
    // A shared boundary belongs to the segment that starts there, so no downbeat has two segments;
    // 8, the end of the last one, has none.
    EXPECT_EQ(mainSegmentAt(segments, 3.99), 0);
    EXPECT_EQ(mainSegmentAt(segments, 4), 1);
    EXPECT_FALSE(mainSegmentAt(segments, 8));
}

}  // namespace
