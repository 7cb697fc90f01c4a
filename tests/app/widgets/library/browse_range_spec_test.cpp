/*
 * Runs a table of typed minimum and maximum texts through the duration or BPM spec and checks
 * which half of the returned variant comes back: index 0 holds the token, index 1 the message.
 * Each table row fills in exactly one of the two, and that choice picks the branch of the test
 * body. Durations are typed in minutes but written in seconds, so " 2.5 " and "4" give "150-240",
 * while BPM numbers keep their value.
 */
#include "widgets/library/browse_range_spec.h"

#include <gtest/gtest.h>

namespace {

struct CustomRangeCase {
    const char* name;
    bool bpm;
    const char* min;
    const char* max;
    const char* token;    // null when refused
    const char* message;  // null when accepted
};

class BrowseCustomRange : public ::testing::TestWithParam<CustomRangeCase> {};

TEST_P(BrowseCustomRange, WritesATokenTheCompilerReadsOrRefusesWithTheFieldsMessage)
{
    const CustomRangeCase& c = GetParam();
    const BrowseRangeSpec& spec = c.bpm ? BrowseRangeSpec::bpm() : BrowseRangeSpec::duration();
    const std::variant<QString, QString> result = spec.customToken(QString::fromUtf8(c.min), QString::fromUtf8(c.max));
    if (c.token) {
        // Both alternatives are QString, so only the index tells them apart. ASSERT leaves the
        // test before std::get reads the wrong alternative, which would throw; the streamed text
        // is evaluated only on failure, when the other alternative is the one held.
        ASSERT_EQ(result.index(), 0u) << std::get<1>(result).toStdString();
        EXPECT_EQ(std::get<0>(result).toStdString(), c.token);
    } else {
        ASSERT_EQ(result.index(), 1u) << std::get<0>(result).toStdString();
        EXPECT_EQ(std::get<1>(result).toStdString(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Library, BrowseCustomRange,
    ::testing::Values(
        CustomRangeCase{"minutes_become_seconds", false, "2", "", "120-", nullptr},
        CustomRangeCase{"half_minutes_stay_whole", false, " 2.5 ", "4", "150-240", nullptr},
        CustomRangeCase{"only_a_maximum", true, "", "128", "-128", nullptr},
        CustomRangeCase{"decimal_bpm_kept", true, "92.5", "", "92.5-", nullptr},
        CustomRangeCase{"equal_bounds", true, "120", "120", "120-120", nullptr},
        CustomRangeCase{"both_empty", false, "  ", "", nullptr, "Enter a minimum or maximum duration, or both."},
        CustomRangeCase{"not_a_number", true, "fast", "", nullptr, "Enter a number for BPM."},
        CustomRangeCase{"negative_minimum", false, "-5", "", nullptr, "Enter a number of minutes."},
        CustomRangeCase{"negative_maximum", true, "", "-90", nullptr, "Enter a number for BPM."},
        CustomRangeCase{"minimum_over_maximum", false, "4", "2", nullptr, "The minimum duration is longer than the maximum."},
        CustomRangeCase{"bpm_order", true, "140", "90", nullptr, "The minimum BPM is greater than the maximum."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
