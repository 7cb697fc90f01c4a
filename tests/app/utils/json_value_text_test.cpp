/*
 * Checks the helpers that turn JSON values into text for a member, for the elements of an array,
 * or for a string with its outer spaces removed. Their results are optional, and the tests hold
 * apart three outcomes that are easy to mix up: no value, an empty value and the word "null".
 */
#include "utils/json_value_text.h"

#include "utils/json_document.h"
#include "utils/json_object_reader.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

TEST(JsonValueTextTest, EveryJsonTypeHasATextForm)
{
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit integer, so it needs the
    // unsigned form. 2.0 must keep its fraction, and nested values come back as compact JSON
    // without the spaces seen here.
    const JsonDocument document = JsonDocument::parse(
        R"({"s":" a ","i":-42,"u":18446744073709551615,"whole_real":2.0,"real":0.1,"big_real":1e21,"t":true,"n":null,"a":[1, "x"],"o":{"k": 1}})");
    ASSERT_TRUE(document.ok());
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"s", " a "}, {"i", "-42"}, {"u", "18446744073709551615"}, {"whole_real", "2.0"}, {"real", "0.1"},
        {"big_real", "1e+21"}, {"t", "true"}, {"a", R"([1,"x"])"}, {"o", R"({"k":1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(jsonMemberText(document.root(), c.key), QString::fromUtf8(c.text));
    }
    // A null member counts as absent here, the same as a missing one; jsonMemberTextOrNull is the
    // variant that spells it out.
    EXPECT_FALSE(jsonMemberText(document.root(), "n"));
    EXPECT_FALSE(jsonMemberText(document.root(), "missing"));
    EXPECT_EQ(jsonMemberTextOrNull(document.root(), "n"), QStringLiteral("null"));
    EXPECT_EQ(jsonTrimmedString(document.root(), "s"), QStringLiteral("a"));
    // -42 does have a text form, but the trimmed read takes strings alone and gives nothing.
    EXPECT_FALSE(jsonTrimmedString(document.root(), "i"));
}

TEST(JsonValueTextTest, MemberTextsReadEveryElementOfAnArrayOnly)
{
    const JsonDocument document = JsonDocument::parse(R"({"mixed":["a",1,2.0,null,[true]],"empty":[],"n":null,"s":"a"})");
    ASSERT_TRUE(document.ok());
    const JsonObjectReader reader(document.root().get_object().value_unsafe());
    // A null element becomes the text "null" and is not dropped, so the list keeps the positions
    // of the array.
    EXPECT_EQ(jsonMemberTexts(reader, "mixed"),
              QStringList({QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("2.0"), QStringLiteral("null"),
                           QStringLiteral("[true]")}));
    EXPECT_EQ(jsonMemberTexts(reader, "empty"), QStringList());
    // A member that is not an array gives no list at all, which differs from the empty list of an
    // empty array.
    for (const char* key : {"n", "s", "missing"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(jsonMemberTexts(reader, key));
    }
}

TEST(JsonValueTextTest, NonEmptyOrNoneDropsOnlyTheEmptyText)
{
    // Nothing is trimmed first, so a single space counts as text.
    EXPECT_EQ(nonEmptyOrNone(QStringLiteral(" ")), QStringLiteral(" "));
    EXPECT_FALSE(nonEmptyOrNone(QString()));
    EXPECT_FALSE(nonEmptyOrNone(std::nullopt));
}

}  // namespace
