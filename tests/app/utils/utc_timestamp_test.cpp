/*
 * Checks the conversion between microseconds since 1970 and ISO 8601 text, in both directions.
 * Writing gives UTC with three or six fraction digits; reading also takes other fractions and
 * zones, and yields no value for text it cannot read.
 */
#include "utils/utc_timestamp.h"

#include <gtest/gtest.h>

namespace {

// 2024-03-05T07:08:09Z
constexpr qint64 kSecondUs = 1709622489LL * 1'000'000;

TEST(UtcTimestamp, WritesMicrosecondsOnlyWhenTheyAreNotZero)
{
    EXPECT_EQ(UtcTimestamp::format(kSecondUs + 123'000), QStringLiteral("2024-03-05T07:08:09.123Z"));
    EXPECT_EQ(UtcTimestamp::format(kSecondUs + 123'456), QStringLiteral("2024-03-05T07:08:09.123456Z"));
    EXPECT_EQ(UtcTimestamp::format(kSecondUs + 7), QStringLiteral("2024-03-05T07:08:09.000007Z"));
    // One microsecond before 1970 belongs to the second before it. Rounding toward zero would pick
    // second 0 and leave a negative fraction.
    EXPECT_EQ(UtcTimestamp::format(-1), QStringLiteral("1969-12-31T23:59:59.999999Z"));
}

TEST(UtcTimestamp, ReadsIso8601WithFractionAndZone)
{
    struct Row {
        const char* text;
        std::optional<qint64> epochUs;
    };
    // A seventh digit is cut off, not rounded: .1234567 stays at 123456. The offset is subtracted,
    // so 08:08:09.5+01:00 is 07:08:09.5 in UTC. A month 13 or an hour 25 is refused and does not
    // roll over.
    const Row rows[] = {
        {"2024-03-05T07:08:09.123456Z", kSecondUs + 123'456},
        {"2024-03-05T07:08:09.1234567Z", kSecondUs + 123'456},
        {"2024-03-05T07:08:09Z", kSecondUs},
        {"2024-03-05T08:08:09.5+01:00", kSecondUs + 500'000},
        {"2024-03-05T07:08:09.123456z", kSecondUs + 123'456},
        {"2024-13-05T07:08:09Z", std::nullopt},
        {"2024-03-05T25:08:09Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(UtcTimestamp::parse(QString::fromUtf8(row.text)), row.epochUs);
    }
}

}  // namespace
