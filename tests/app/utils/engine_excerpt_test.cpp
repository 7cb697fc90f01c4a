/*
 * Checks that text taken from engine JSON is shortened to a fixed number of characters plus a
 * marker, however large the input, and that short values come through whole. The limit counts
 * UTF-16 units, as QString does, not bytes.
 */
#include "utils/engine_excerpt.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

namespace {

const QString kMarker = EngineExcerpt::kCutMarker;
constexpr qsizetype kMax = EngineExcerpt::kMaxChars;

// Adds quotes but escapes nothing, so the text must not contain quotes or backslashes.
std::string quoted(const std::string& text)
{
    return '"' + text + '"';
}

std::string repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct ExcerptCase {
    const char* name;
    std::string json;
    QString expected;
};

class EngineExcerptOfValue : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(EngineExcerptOfValue, KeepsShortTextsAndCutsLongOnesWithAMarker)
{
    const JsonDocument document = JsonDocument::parse(GetParam().json);
    ASSERT_TRUE(document.ok());
    const QString excerpt = EngineExcerpt::of(document.root());
    EXPECT_EQ(excerpt, GetParam().expected);
    // The marker comes on top of the limit, so a cut excerpt may be longer than kMax by the
    // marker's size.
    EXPECT_LE(excerpt.size(), kMax + kMarker.size());
}

// Text of exactly kMax stays uncut. A euro sign takes three bytes but one unit, so kMax of them
// fit. An emoji takes two units: after kMax - 1 letters only half would fit, so the whole pair is
// dropped. In the array the bracket uses one unit, leaving kMax - 1 for the numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, EngineExcerptOfValue,
    ::testing::Values(
        ExcerptCase{"short_text", quoted("worker stalled"), QStringLiteral("worker stalled")},
        ExcerptCase{"text_of_exactly_the_bound", quoted(std::string(kMax, 'a')), QString(kMax, u'a')},
        ExcerptCase{"three_megabytes_of_text", quoted(std::string(3 << 20, 'a')), QString(kMax, u'a') + kMarker},
        ExcerptCase{"three_byte_characters", quoted(repeated("€", 4000)), QString(kMax, QChar(0x20AC)) + kMarker},
        ExcerptCase{"pair_across_the_bound", quoted(std::string(kMax - 1, 'a') + repeated("😀", 2000)),
                    QString(kMax - 1, u'a') + kMarker},
        ExcerptCase{"long_array", "[" + repeated("1,", 100000) + "1]",
                    QStringLiteral("[") + QString::fromStdString(repeated("1,", 2000)).left(kMax - 1) + kMarker},
        ExcerptCase{"object", R"({"a": [1, 2]})", QStringLiteral(R"({"a":[1,2]})")},
        ExcerptCase{"integer", "42", QStringLiteral("42")}, ExcerptCase{"real", "2.0", QStringLiteral("2.0")},
        ExcerptCase{"null", "null", QStringLiteral("null")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineExcerptTest, MembersAreCutAndAbsentOnesReadAsNone)
{
    const JsonDocument document = JsonDocument::parse(R"({"long":")" + std::string(3 << 20, 'x') + R"(","none":null})");
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(EngineExcerpt::member(document.root(), "long"), QString(kMax, u'x') + kMarker);
    // A null member reads as none, although a null at the root gives the text "null".
    EXPECT_EQ(EngineExcerpt::member(document.root(), "none"), std::nullopt);
    // This variant gives the word "null" for a missing member, so the caller always has text.
    EXPECT_EQ(EngineExcerpt::memberOrNull(document.root(), "missing"), QStringLiteral("null"));
    EXPECT_EQ(EngineExcerpt::of(std::optional<QString>(QString(3 << 20, u'y'))), QString(kMax, u'y') + kMarker);
    EXPECT_EQ(EngineExcerpt::of(std::optional<QString>()), std::nullopt);
}

}  // namespace
