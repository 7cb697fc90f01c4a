/*
 * Pins the short texts built for inspector facts: lengths, pitch shifts, labels, fixed decimals
 * and musical keys. The length cases are a parameterized suite, and the others call the formatters
 * directly. Much of it concerns input that is missing, unknown or exactly halfway between two
 * roundings.
 */
#include "utils/inspector_fact_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// One length to format. A bpm of zero or below means there is no usable tempo, so the time part
// reads "Unavailable" while the count is still shown.
struct LengthCase {
    const char* name;
    double downbeats;
    double bpm;
    const char* expected;
};

class InspectorLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(InspectorLength, ReadsDownbeatsAndWallTime)
{
    EXPECT_EQ(InspectorFactText::lengthValue(GetParam().downbeats, GetParam().bpm), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Facts, InspectorLength,
    ::testing::Values(LengthCase{"seconds_only", 16, 120, "16 downbeats · 32 s"},
                      LengthCase{"minutes_and_seconds", 64, 120, "64 downbeats · 2 min 8 s"},
                      LengthCase{"no_tempo", 16, 0, "16 downbeats · Unavailable"},
                      LengthCase{"negative_tempo", 16, -4, "16 downbeats · Unavailable"},
                      // 59.72 s and 119.6 s round to a whole minute, never to "60 s".
                      LengthCase{"rounds_up_to_a_minute", 16, 64.3, "16 downbeats · 1 min 0 s"},
                      LengthCase{"rounds_up_to_two_minutes", 31, 62.2, "31 downbeats · 2 min 0 s"},
                      LengthCase{"one_downbeat", 1, 120, "1 downbeat · 2 s"},
                      LengthCase{"fractional_downbeats_round_half_away", 15.5, 120, "16 downbeats · 31 s"}),
    [](const auto& info) { return std::string(info.param.name); });


// The sign turns into a word and the number loses it; only a count of one takes the singular.
TEST(InspectorFacts, PitchShiftReadsDirectionAndCount)
{
    EXPECT_EQ(InspectorFactText::pitchShift(0), QStringLiteral("No shift"));
    EXPECT_EQ(InspectorFactText::pitchShift(-1), QStringLiteral("Down 1 semitone"));
    EXPECT_EQ(InspectorFactText::pitchShift(2), QStringLiteral("Up 2 semitones"));
}

TEST(InspectorFacts, LabelsFallBackForUnknownKeys)
{
    EXPECT_EQ(InspectorFactText::ratingLabel(QStringLiteral("seam_payoff_rating")), QStringLiteral("Lift after the change"));
    EXPECT_EQ(InspectorFactText::ratingLabel(QStringLiteral("brand_new_rating")), QStringLiteral("Other rating"));
    EXPECT_EQ(InspectorFactText::thresholdLabel(QStringLiteral("secondary_main_display")), QStringLiteral("Alternatives cutoff"));
    EXPECT_EQ(InspectorFactText::thresholdLabel(QStringLiteral("x")), QStringLiteral("Other cutoff"));
    EXPECT_EQ(InspectorFactText::energyLabel(QStringLiteral("0")), QStringLiteral("Transition point"));
    EXPECT_EQ(InspectorFactText::energyLabel(QStringLiteral("h")), QStringLiteral("Unknown"));
    // An empty layer means there is none to name and reads "Unavailable", unlike a layer name that
    // isn't recognized, which reads "Other".
    EXPECT_EQ(InspectorFactText::layerLabel(QString()), QStringLiteral("Unavailable"));
    EXPECT_EQ(InspectorFactText::layerLabel(QStringLiteral("drums")), QStringLiteral("Other"));
}

TEST(InspectorFacts, FixedDecimalsRoundHalvesAwayFromZero)
{
    EXPECT_EQ(InspectorFactText::fixed(12, 1), QStringLiteral("12.0"));
    // 0.125 is exact in binary, so this is a true halfway case: rounding half to even would give
    // 0.12.
    EXPECT_EQ(InspectorFactText::fixed(0.125, 2), QStringLiteral("0.13"));
    // A negative value that rounds to zero must not keep its minus sign.
    EXPECT_EQ(InspectorFactText::fixed(-0.001, 1), QStringLiteral("0.0"));
}

// The key text is what counts: without it there is no value, even when a camelot code is present.
// An empty camelot leaves the brackets out, and a key that is a number gives no value instead of
// throwing.
TEST(InspectorFacts, KeyNeedsTextAndAddsCamelot)
{
    EXPECT_EQ(InspectorFactText::keyValue(OrderedJson{{"key", "A minor"}, {"camelot", "8A"}}), QStringLiteral("A minor (8A)"));
    EXPECT_EQ(InspectorFactText::keyValue(OrderedJson{{"key", "A minor"}, {"camelot", ""}}), QStringLiteral("A minor"));
    EXPECT_EQ(InspectorFactText::keyValue(OrderedJson{{"key", ""}, {"camelot", "8A"}}), std::nullopt);
    EXPECT_EQ(InspectorFactText::keyValue(OrderedJson{{"key", 5}}), std::nullopt);
    EXPECT_EQ(InspectorFactText::keyValue(std::nullopt), std::nullopt);
}

}  // namespace
