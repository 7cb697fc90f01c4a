/*
 * Pins lane ids, colours and height rules to exact values. Refusals are tested by catching
 * ArgumentError, with a FAIL() right after the call for the case that nothing is thrown. Loops
 * name the current case through SCOPED_TRACE, so a failure tells which entry broke.
 */
#include "constants/lane_colors.h"
#include "constants/lane_ids.h"
#include "constants/lane_layout.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace {

TEST(LaneIds, CanonicalIdIsExact)
{
    EXPECT_EQ(canonicalLaneId(QStringLiteral("main")), QStringLiteral("main"));
    // The match is exact: "Main" is refused just like an unknown name or an empty text.
    for (const char* bad : {"vocals", "Main", ""}) {
        SCOPED_TRACE(bad);
        try {
            (void)canonicalLaneId(QString::fromLatin1(bad));
            FAIL() << "no error";
        } catch (const ArgumentError& error) {
            EXPECT_EQ(error.name(), QStringLiteral("laneId"));
            EXPECT_EQ(error.value(), QString::fromLatin1(bad));
            EXPECT_EQ(error.message(), QStringLiteral("unknown lane — expected one of line, section, main"));
        }
    }
}

TEST(LaneColors, ColoursAndTheUnknownLane)
{
    EXPECT_EQ(laneColorFor(QStringLiteral("section")).rgba(), 0xFFB200DFu);
    EXPECT_EQ(laneColorFor(QStringLiteral("main")).rgba(), 0xFF671DE7u);
    EXPECT_EQ(laneColorFor(QStringLiteral("line")).rgba(), 0xFFDB006Eu);
    try {
        (void)laneColorFor(QStringLiteral("vocal"));
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        // This error lists the ids in the reverse order of the one from canonicalLaneId(), and
        // both orders are pinned, so the two texts can't be shared.
        EXPECT_EQ(error.message(), QStringLiteral("unknown lane — expected one of main, section, line"));
    }
}

TEST(LaneColors, Helpers)
{
    const QColor accent = QColor::fromRgba(0xFF671DE7);
    // The two ends of the shading: 0 gives the plain dark surface, 1 the accent itself.
    EXPECT_EQ(shadedSurface(accent, 0).rgba(), 0xFF1E1E1Eu);
    EXPECT_EQ(shadedSurface(accent, 1).rgba(), 0xFF671DE7u);
    // Black comes out as a grey of 89, about 35% of the way to white (89 / 255), with full
    // opacity.
    EXPECT_EQ(glowBorderColor(QColor::fromRgba(0xFF000000)).rgba(), qRgba(89, 89, 89, 255));
    const auto glow = accentGlow(accent);
    // QColor stores alpha as an integer, so the fraction read back is compared with a tolerance.
    EXPECT_NEAR(glow[0].color.alphaF(), 0.75, 0.01);
    EXPECT_EQ(glow[0].blurRadius, 7);
    EXPECT_EQ(glow[0].spreadRadius, 0.5);
    EXPECT_NEAR(glow[1].color.alphaF(), 0.45, 0.01);
    EXPECT_EQ(glow[1].blurRadius, 20);
    EXPECT_EQ(glow[1].spreadRadius, 2.5);
}

TEST(LaneLayout, HeightRules)
{
    struct Case {
        const char* name;
        double actual;
        double expected;
    };
    // The cases that expect 0 show that too little space gives no height rather than a negative
    // one: 10 for a lane, 3 for a tile, 200 for the chrome. In "chrome_capped" the second
    // argument, 108, is the upper limit, while "chrome_60" stays below its limit of 500.
    const Case cases[] = {
        {"lane_416", pianoRollLaneHeight(416), 100},
        {"lane_10", pianoRollLaneHeight(10), 0},
        {"bands_416", topLaneBandsHeight(416), 312},
        {"tile_100", secondaryTileHeight(100), 32},
        {"tile_3", secondaryTileHeight(3), 0},
        {"chrome_capped", usableChromeHeight(600, 108), 108},
        {"chrome_60", usableChromeHeight(300, 500), 60},
        {"chrome_none", usableChromeHeight(200, 500), 0},
        {"section_row_top", laneRowTop(416, 1), 106},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong heights.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.actual, c.expected);
    }
}

}  // namespace
