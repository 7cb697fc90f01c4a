/*
 * Pins how engine settings are shown and bounded: gain as decibel text, clamping of strength and
 * gain, and the mapping between tier names and slider positions. Each check is a direct call
 * against a literal, so nothing carries over between tests.
 */
#include "utils/engine_setting_values.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineSettingValuesTest, DecibelsReadWithOneDecimalAndASignAboveZero)
{
    struct Case {
        double gainDb;
        const char* text;
    };
    // -0.04 rounds to zero at one decimal and must then lose its minus sign. The text turns to -∞
    // at -60, while -59.5 still prints as a number.
    for (const Case& row : {Case{6, "+6.0 dB"}, Case{0, "0.0 dB"}, Case{-12, "-12.0 dB"}, Case{-0.04, "0.0 dB"},
                            Case{-59.5, "-59.5 dB"}, Case{-60, "-∞ dB"}, Case{-80, "-∞ dB"}}) {
        SCOPED_TRACE(row.gainDb);
        EXPECT_EQ(EngineSettingValues::formatDb(row.gainDb), QString::fromUtf8(row.text));
    }
}

TEST(EngineSettingValuesTest, ValuesAreClampedToTheirRanges)
{
    EXPECT_EQ(EngineSettingValues::clampStrength(3.7), 2.0);
    EXPECT_EQ(EngineSettingValues::clampStrength(-1), 0.0);
    EXPECT_EQ(EngineSettingValues::clampDb(9), 6.0);
    EXPECT_EQ(EngineSettingValues::clampDb(-80), -60.0);
    EXPECT_EQ(EngineSettingValues::clampDb(-12), -12.0);
}

TEST(EngineSettingValuesTest, TiersMapToSliderPositionsAndBack)
{
    EXPECT_EQ(EngineSettingValues::tierToPosition(QStringLiteral("very_low")), 0.0);
    EXPECT_EQ(EngineSettingValues::tierToPosition(QStringLiteral("very_high")), 4.0);
    EXPECT_EQ(EngineSettingValues::tierToPosition(QStringLiteral("ultra")), 2.0) << "an unknown tier counts as medium";
    // Tier names are matched with their case.
    EXPECT_FALSE(EngineSettingValues::isTier(QStringLiteral("High")));
    // Positions round to the nearest tier, then stop at the ends: 7 gives 4 and -1 gives 0.
    EXPECT_EQ(EngineSettingValues::tierIndexAt(3.4), 3);
    EXPECT_EQ(EngineSettingValues::tierIndexAt(3.6), 4);
    EXPECT_EQ(EngineSettingValues::tierIndexAt(7), 4);
    EXPECT_EQ(EngineSettingValues::tierIndexAt(-1), 0);
}

}  // namespace
