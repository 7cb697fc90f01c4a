/*
 * Checks the mapping between downbeats and pixels and the ways a view changes: zooming, fitting,
 * dragging and gliding back. The changing calls return a new view and leave the old one alone. In
 * follow mode the left edge depends on the playhead, which is why the calls take it along with the
 * width; zooming or fitting ends that mode and fixes the edge.
 */
#include "utils/timeline/roll_viewport.h"

#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace {

constexpr double kWidth = 1000;

TEST(RollViewportTest, FollowViewPutsThePlayheadAtATenthOfTheWidth)
{
    const RollViewport view = RollViewport::followView();
    EXPECT_TRUE(view.isFollowMode());
    // At zoom 1 a downbeat is 200 px, so 1000 px show 5 downbeats and a tenth of the width is 0.5.
    EXPECT_DOUBLE_EQ(view.leftDownbeat(10, kWidth), 9.5);
    EXPECT_DOUBLE_EQ(view.xOf(10, 10, kWidth), 100);
    EXPECT_DOUBLE_EQ(view.downbeatAtX(100, 10, kWidth), 10);
}

TEST(RollViewportTest, ZoomKeepsTheDownbeatUnderThePointer)
{
    const RollViewport zoomed = RollViewport::followView().zoomedAt(500, 10, kWidth, 2);
    EXPECT_DOUBLE_EQ(zoomed.zoom(), 2);
    EXPECT_FALSE(zoomed.follow());
    // The pointer at 500 is over 9.5 + 2.5 = 12. At 400 px per downbeat 500 px are 1.25, so the
    // edge moves to 10.75.
    EXPECT_DOUBLE_EQ(zoomed.left(), 10.75);
    EXPECT_DOUBLE_EQ(zoomed.xOf(12, 10, kWidth), 500);
    EXPECT_FALSE(RollViewport(1, false, 3).isFollowMode());
}

TEST(RollViewportTest, ZoomIsHeldBetweenAQuarterAndFour)
{
    const RollViewport view;
    EXPECT_DOUBLE_EQ(view.zoomedAt(0, 0, kWidth, 8).zoom(), 4);
    EXPECT_DOUBLE_EQ(view.zoomedAt(0, 0, kWidth, 0.1).zoom(), 0.25);
    // Filling 900 px with one downbeat would need a zoom of 4.5.
    EXPECT_DOUBLE_EQ(view.fittedTo(7, 8, kWidth).zoom(), 4);
}

TEST(RollViewportTest, FitFillsNinetyPercentWithMargins)
{
    const RollViewport fitted = RollViewport().fittedTo(20, 24, kWidth);
    // 900 px for 4 downbeats is 225 px each, or 1.125 times 200. The margin of 50 px is then
    // 0.2222 downbeats.
    EXPECT_DOUBLE_EQ(fitted.zoom(), 1.125);
    EXPECT_NEAR(fitted.left(), 20 - 0.2222, 1e-4);
    EXPECT_FALSE(fitted.follow());
}

TEST(RollViewportTest, FitOfAnEmptyStretchIsAnArgumentError)
{
    try {
        (void)RollViewport().fittedTo(20, 20, kWidth);
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("fittedTo: span must be positive, got 20.0..20.0"));
    }
    EXPECT_THROW((void)RollViewport().fittedTo(5, 4, kWidth), ArgumentError);
}

TEST(RollViewportTest, DragStopsAtTheMixBounds)
{
    // Span 5 downbeats at zoom 1: at most 0.5 before 0, the end at 90 % of the width.
    const RollViewport view;
    // Dragging right moves to earlier downbeats, dragging left to later ones: -200 px goes from
    // 9.5 to 10.5.
    EXPECT_DOUBLE_EQ(view.draggedBy(10'000, 100, 10, kWidth).left(), -0.5);
    EXPECT_DOUBLE_EQ(view.draggedBy(-100'000, 100, 10, kWidth).left(), 100 - 4.5);
    EXPECT_DOUBLE_EQ(view.draggedBy(-200, 100, 10, kWidth).left(), 10.5);
    // With an empty mix the upper bound, -4.5, falls below the lower one, and the lower one wins.
    EXPECT_DOUBLE_EQ(view.draggedBy(-5000, 0, 10, kWidth).left(), -0.5);
}

TEST(RollViewportTest, GlideBlendsTowardsTheFollowView)
{
    const RollViewport start = RollViewport::glideFrame(20, 2, 10, kWidth, 0);
    EXPECT_EQ(start, RollViewport(2, false, 20));
    const RollViewport half = RollViewport::glideFrame(20, 2, 10, kWidth, 0.5);
    EXPECT_DOUBLE_EQ(half.zoom(), 1.5);
    EXPECT_DOUBLE_EQ(half.left(), (20 + 9.5) / 2);
    // At 1 the result is the follow view itself, with its mode on, so the playhead is followed
    // again from there; -1 is held at 0.
    EXPECT_EQ(RollViewport::glideFrame(20, 2, 10, kWidth, 1), RollViewport::followView());
    EXPECT_EQ(RollViewport::glideFrame(20, 2, 10, kWidth, -1), start);
}

}  // namespace
