/*
 * Checks what the ruler draws for a left edge, a scale, a width and a tempo: downbeat ticks and
 * labels, minute marks and segment boundaries. Positions are converted to pixels from the left
 * edge, and what falls outside the bar is left out.
 */
#include "utils/timeline/ruler_scale.h"

#include "models/mix/mix_segment_view.h"

#include <gtest/gtest.h>

namespace {

TEST(RulerScaleTest, TicksStandAtLeast72PxApart)
{
    struct Case {
        const char* name;
        double pixelsPerDownbeat;
        int spacing;
    };
    // The spacing doubles until the ticks are far enough apart: at 0.3 px, 128 downbeats give 38.4
    // px and 256 give 76.8. At 0.01 px even 4096 give just 40.96, but doubling stops there.
    const Case cases[] = {{"zoom_1", 200, 1}, {"zoom_quarter", 50, 2}, {"far_out", 0.3, 256}, {"capped", 0.01, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RulerScale::tickSpacing(c.pixelsPerDownbeat), c.spacing);
    }
}

TEST(RulerScaleTest, MinuteMarksAt120BpmFallEveryThirtyDownbeatsFromTheFirstMinute)
{
    // 2 px per downbeat: 1000 px show downbeats -5 … 495.
    const RulerMarks marks = RulerScale::marksFor(-5, 2, 1000, 120, {});
    EXPECT_EQ(marks.minuteSpacing, 30);
    ASSERT_FALSE(marks.minuteLabels.isEmpty());
    EXPECT_EQ(marks.minuteLabels.first().minute, 1) << "no 0:00 mark";
    // Minute 1 is downbeat 30, 35 after the left edge, at 2 px each.
    EXPECT_DOUBLE_EQ(marks.minuteLabels.first().x, 70);
    // Minute 16 is downbeat 480; minute 17 would be 510, past the right end at 495.
    EXPECT_EQ(marks.minuteLines.last().minute, 16);
    EXPECT_TRUE(RulerScale::marksFor(0, 2, 1000, 0, {}).minuteLines.isEmpty()) << "no tempo, no minutes";
}

TEST(RulerScaleTest, LabelsKeepClearOfTheRightEdge)
{
    // 200 px per downbeat from 0.5: ticks at 1 … 5 → x 100 … 900; a 895 px bar.
    const RulerMarks marks = RulerScale::marksFor(0.5, 200, 895, 120, {});
    EXPECT_EQ(marks.ticks, (QList<double>{100, 300, 500, 700}));
    ASSERT_EQ(marks.downbeatLabels.size(), 4);
    EXPECT_EQ(marks.downbeatLabels.first(), (RulerMarks::Label{QStringLiteral("1"), 100}));
    const RulerMarks edge = RulerScale::marksFor(0, 200, 805, 120, {});
    // The tick at 800 is still drawn, so the edge rule concerns its label alone.
    EXPECT_EQ(edge.ticks.last(), 800);
    EXPECT_EQ(edge.downbeatLabels.last().text, QStringLiteral("3")) << "the label at 800 is within 8 px of the edge";
}

TEST(RulerScaleTest, BoundariesComeFromTheSurveyElseFromTheSegments)
{
    MixSegmentView first;
    first.startDownbeat = 0;
    MixSegmentView second;
    second.startDownbeat = 16;
    EXPECT_EQ(RulerScale::boundariesFor({}, {first, second}), (QList<double>{0, 16}));
    EXPECT_EQ(RulerScale::boundariesFor({4, 8}, {first, second}), (QList<double>{4, 8}));
    // At 10 px per downbeat, -1 and 11 land at -10 and 110, outside the 100 px.
    EXPECT_EQ(RulerScale::marksFor(0, 10, 100, 120, {-1, 4, 11}).boundaries, (QList<double>{40}));
}

}  // namespace
