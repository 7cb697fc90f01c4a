/*
 * Runs one table of cases through the function that places a tutorial card next to its anchor.
 * Each case gives an anchor, insets and a host size, and the expected side, position, size limit
 * and arrow. The card goes below the anchor if there is room, else above it, else inside it. A gap
 * of 8 to the anchor and a margin of 12 to the host's edges recur throughout the numbers.
 */
#include "utils/tutorial_card_placement.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    QRectF anchor;
    QMarginsF insets;
    QSizeF host;
    TutorialCardPlacement expected;
};

// A placement sets either top or bottom, and the other stays empty: below gives a top, above and
// inside give a bottom.
TutorialCardPlacement placed(TutorialCardSide side, double left, double width, double maxHeight, double arrowX,
                             std::optional<double> top, std::optional<double> bottom)
{
    return {side, left, width, maxHeight, arrowX, top, bottom};
}

class TutorialCardPlacing : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TutorialCardPlacing, Numbers)
{
    const PlacementCase& c = GetParam();
    const TutorialCardPlacement actual = tutorialCardPlacement(c.anchor, c.insets, c.host);
    EXPECT_EQ(actual.side, c.expected.side);
    // The card is centred on the anchor, then kept 12 away from the host's sides. An anchor
    // centred at 500 gives 500 - 160 = 340; one centred at 50 would give -110 and is held at 12.
    EXPECT_DOUBLE_EQ(actual.left, c.expected.left);
    EXPECT_DOUBLE_EQ(actual.width, c.expected.width);
    // The room left up to the margin. Below a top of 408 in a host 800 high that is 800 - 408 - 12
    // = 380; above an anchor at 700 it is 700 - 8 - 12 = 680, or 640 with a top inset of 40.
    EXPECT_DOUBLE_EQ(actual.maxHeight, c.expected.maxHeight);
    // Measured in the host, not from the card's left edge: it is the anchor's centre, 500 for an
    // anchor from 450 to 550, as long as that is far enough inside the card.
    EXPECT_DOUBLE_EQ(actual.arrowX, c.expected.arrowX);
    EXPECT_EQ(actual.top, c.expected.top);
    // Counted up from the host's bottom edge. A card ending 8 above an anchor at 700 ends at 692,
    // so in a host 800 high this is 108.
    EXPECT_EQ(actual.bottom, c.expected.bottom);
}

const QSizeF kHost(1000, 800);

INSTANTIATE_TEST_SUITE_P(
    Cases, TutorialCardPlacing,
    ::testing::Values(
        // Middle of a 1000 by 800 host, 100 high at y 300: below, 8 under it.
        PlacementCase{"below", QRectF(450, 300, 100, 100), {}, kHost,
                      placed(TutorialCardSide::below, 340, 320, 380, 500, 408, std::nullopt)},
        // Exactly 96 of room below still goes below.
        PlacementCase{"below_at_the_least_room", QRectF(450, 600, 100, 84), {}, kHost,
                      placed(TutorialCardSide::below, 340, 320, 96, 500, 692, std::nullopt)},
        PlacementCase{"above_near_the_bottom", QRectF(450, 700, 100, 60), {}, kHost,
                      placed(TutorialCardSide::above, 340, 320, 680, 500, std::nullopt, 108)},
        PlacementCase{"above_with_insets", QRectF(450, 700, 100, 60), QMarginsF(0, 40, 0, 30), kHost,
                      placed(TutorialCardSide::above, 340, 320, 640, 500, std::nullopt, 108)},
        // Filling the height: inside, its bottom edge 8 above the anchor's.
        PlacementCase{"inside_a_full_height_anchor", QRectF(0, 0, 1000, 800), {}, kHost,
                      placed(TutorialCardSide::inside, 340, 320, 768, 500, std::nullopt, 8)},
        PlacementCase{"inside_a_low_host", QRectF(20, 10, 60, 150), {}, QSizeF(1000, 200),
                      placed(TutorialCardSide::inside, 12, 320, 140, 50, std::nullopt, 48)},
        // Near the right edge the card stops 12 short and the arrow 12 inside the card.
        PlacementCase{"right_edge", QRectF(990, 300, 10, 20), {}, kHost,
                      placed(TutorialCardSide::below, 668, 320, 460, 976, 328, std::nullopt)},
        // A host 200 wide: 176 wide at 12 whatever the anchor.
        PlacementCase{"narrow_host_left", QRectF(0, 100, 10, 10), {}, QSizeF(200, 800),
                      placed(TutorialCardSide::below, 12, 176, 670, 24, 118, std::nullopt)},
        PlacementCase{"narrow_host_right", QRectF(190, 100, 10, 10), {}, QSizeF(200, 800),
                      placed(TutorialCardSide::below, 12, 176, 670, 176, 118, std::nullopt)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
