/*
 * Passes widths, heights and playlist states to LibraryPageLayout and compares the resulting
 * regions with a table of expected numbers, without building a widget. A second test holds the
 * width from which the drawer shows.
 */
#include "widgets/library/library_page_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An absent openMembers means no playlist is open, while 0 means an open one without songs. An
// absent splitOverride leaves the choice to the layout; true or false forces it.
struct RegionCase {
    const char* name;
    int width;
    int height;
    std::optional<int> openMembers;
    std::optional<bool> splitOverride;
    bool sideBySide;
    bool split;
    double cap;
    bool collapsed;
};

class LibraryPageRegions : public ::testing::TestWithParam<RegionCase> {};

TEST_P(LibraryPageRegions, SharesTheSpaceByWidthHeightAndTheOpenPlaylist)
{
    const RegionCase& c = GetParam();
    const LibraryPageLayout layout = LibraryPageLayout::at(c.width, c.height, c.openMembers, c.splitOverride);
    EXPECT_EQ(layout.sideBySide, c.sideBySide);
    // The remaining columns of such a row are fillers, so they are not compared.
    if (c.sideBySide)
        return;
    EXPECT_EQ(layout.split, c.split);
    EXPECT_DOUBLE_EQ(layout.regionACap, c.cap);
    EXPECT_EQ(layout.collapsed, c.collapsed);
    // Derived from the cap and not listed: 160 and 157 are compact, 192 is not.
    EXPECT_EQ(layout.compact, c.cap < 170);
}

// Heights 458 and 459 enclose the point where an open playlist starts split. Unsplit, the cap is
// the height less 44 (458 gives 414, 900 gives 856); at 459 it is 0.55 of the height, 252.45. Case
// names become test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Library, LibraryPageRegions,
    ::testing::Values(
        RegionCase{"wide_enough_and_wider_than_high", 900, 800, std::nullopt, std::nullopt, true, false, 0, false},
        RegionCase{"below_720_stacks", 700, 500, std::nullopt, std::nullopt, false, false, 225, false},
        RegionCase{"square_stacks", 800, 800, std::nullopt, std::nullopt, false, false, 360, false},
        RegionCase{"no_playlist_h1000", 600, 1000, std::nullopt, std::nullopt, false, false, 450, false},
        RegionCase{"no_playlist_h400", 600, 400, std::nullopt, std::nullopt, false, false, 160, false},
        RegionCase{"no_playlist_h300", 200, 300, std::nullopt, std::nullopt, false, false, 90, false},
        RegionCase{"three_songs_reach_315_and_gain_56", 800, 800, 3, std::nullopt, false, true, 315, false},
        RegionCase{"two_songs_stay_short", 800, 800, 2, std::nullopt, false, true, 192, false},
        RegionCase{"empty_playlist_counts_one_row_narrow", 500, 800, 0, std::nullopt, false, true, 157, false},
        RegionCase{"h458_starts_unsplit", 400, 458, 3, std::nullopt, false, false, 414, false},
        RegionCase{"h459_starts_split", 400, 459, 3, std::nullopt, false, true, 252.45, false},
        RegionCase{"h320_split_forced_collapses", 300, 320, 3, true, false, true, 58, true},
        RegionCase{"split_refused_fills_the_page", 400, 900, 3, false, false, false, 856, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LibraryPageLayoutTest, TheDrawerShowsFrom1600Pixels)
{
    EXPECT_FALSE(LibraryPageLayout::hasDrawer(1599));
    EXPECT_TRUE(LibraryPageLayout::hasDrawer(1600));
}

}  // namespace
