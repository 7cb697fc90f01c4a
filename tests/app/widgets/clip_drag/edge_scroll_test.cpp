/*
 * Checks how fast a list scrolls when the pointer is near its top or bottom edge, given the list's
 * bounds and the pointer's position. Negative speeds scroll up, and no value means no scrolling.
 */
#include "widgets/clip_drag/edge_scroll.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(EdgeScrollTest, SpeedsOfAListSixHundredPixelsHigh)
{
    struct Case {
        const char* name;
        double pointer;
        std::optional<double> speed;
    };
    // At half the band the speed is 495, more than half of 900, so it does not fall evenly to zero
    // at the band's edge. At 48 and 552 it is already absent.
    for (const Case& row : {Case{"top_edge_fastest_up", 0, -900}, Case{"half_band", 24, -495}, Case{"band_edge", 48, std::nullopt},
                            Case{"lower_band_edge", 552, std::nullopt}, Case{"bottom_edge_fastest_down", 600, 900},
                            Case{"below_the_list", 601, std::nullopt}, Case{"above_the_list", -1, std::nullopt}}) {
        SCOPED_TRACE(row.name);
        const std::optional<double> speed = EdgeScroll::velocity(0, 600, row.pointer);
        ASSERT_EQ(speed.has_value(), row.speed.has_value());
        if (speed) {
            EXPECT_DOUBLE_EQ(*speed, *row.speed);
        }
    }
}

TEST(EdgeScrollTest, ShortListsScaleTheBandAndSpeeds)
{
    EXPECT_DOUBLE_EQ(EdgeScroll::bandFor(600), 48);
    EXPECT_DOUBLE_EQ(EdgeScroll::bandFor(100), 12);
    // A list of 100 has a band of 12 and a top speed of 225, both a quarter of the values at 600.
    EXPECT_DOUBLE_EQ(*EdgeScroll::velocity(0, 100, 0), -225);
    EXPECT_DOUBLE_EQ(*EdgeScroll::velocity(0, 100, 100), 225);
    EXPECT_NEAR(EdgeScroll::bandFor(10), 2.4, 1e-9);
    EXPECT_FALSE(EdgeScroll::velocity(10, 10, 10));
}

}  // namespace
