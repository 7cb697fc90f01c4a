/*
 * Checks how typed text is cut down to a leading decimal number and how it is parsed into a value
 * or nothing.
 */
#include "utils/downbeat_field_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DownbeatFieldText, KeepsTheLeadingDecimalNumber)
{
    // The cut keeps digits and one point, so "1.2.3" stops at its second point. A sign or space
    // ends it, which leaves "-3" empty.
    const std::pair<const char*, const char*> cases[] = {
        {"12.5x3", "12.5"}, {"-3", ""}, {"1.2.3", "1.2"}, {".5", ".5"}, {"12.", "12."}, {"4 5", "4"}, {"", ""},
    };
    for (const auto& [typed, kept] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(DownbeatFieldText::leadingDecimal(QString::fromUtf8(typed)), QString::fromUtf8(kept));
    }
}

TEST(DownbeatFieldText, ParsesANumberOrNothing)
{
    // Unlike the cut, parsing accepts spaces around the number.
    EXPECT_EQ(DownbeatFieldText::parse(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(DownbeatFieldText::parse(QStringLiteral("0")), 0.0);
    EXPECT_EQ(DownbeatFieldText::parse(QStringLiteral(".5")), 0.5);
    EXPECT_FALSE(DownbeatFieldText::parse(QString()));
    EXPECT_FALSE(DownbeatFieldText::parse(QStringLiteral(".")));
}

}  // namespace
