/*
 * Checks how ProductCopy::_format fills named placeholders and plural blocks from a list of
 * arguments. Each FormatCase row pairs a template and its arguments with the exact text expected,
 * and one parameterised test runs the rows. The tests after it cover input that must throw: an
 * unclosed brace, a plural variable without an integer, and a count that no branch fits.
 */
#include "generated/product_copy_format_error.h"
#include "generated/product_copy_template.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it must be unique and use just letters, digits and
// underscores.
struct FormatCase {
    const char* name;
    const char* tmpl;
    ProductCopyArguments arguments;
    const char* expected;
};

ProductCopyArgument text(const char* key, const char* value)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value)};
}

// The value stays an integer, which is what lets it choose a plural branch. The same digits passed
// through text() make a plural block throw.
ProductCopyArgument number(const char* key, qint64 value)
{
    return {QString::fromUtf8(key), value};
}

const char* const kGuests =
    "{count, plural, =0 {No guests were connected.} one {# guest was disconnected.} other {# guests were disconnected.}}";
// With no =0 branch here, 0 falls to other and gives "0 songs".
const char* const kSongs = "{count, plural, one {# song} other {# songs}}";

class ProductCopyFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ProductCopyFormat, FillsTemplate)
{
    const FormatCase& row = GetParam();
    EXPECT_EQ(ProductCopy::_format(QString::fromUtf8(row.tmpl), row.arguments).toStdString(), row.expected);
}

// Some rows fix an order of precedence: =1 beats one, and of two one branches the later wins. A
// value is itself open to later arguments, so "<{b}>" put in for a becomes "<B>" once b is filled.
// In the nested row the outer block replaces each # in its branch, even the inner one: a = 2
// leaves "{b, plural, other {2}}" as text, although b is given as 3.
INSTANTIATE_TEST_SUITE_P(Rule, ProductCopyFormat, ::testing::Values(
    FormatCase{"exact_zero_branch", kGuests, {number("count", 0)}, "No guests were connected."},
    FormatCase{"one_branch_for_one", kGuests, {number("count", 1)}, "1 guest was disconnected."},
    FormatCase{"other_branch_for_seven", kGuests, {number("count", 7)}, "7 guests were disconnected."},
    FormatCase{"exact_beats_one", "{n, plural, =1 {exactly one} one {# one} other {# other}}", {number("n", 1)},
               "exactly one"},
    FormatCase{"zero_takes_other", kSongs, {number("count", 0)}, "0 songs"},
    FormatCase{"twenty_one_takes_other", kSongs, {number("count", 21)}, "21 songs"},
    FormatCase{"thousand_without_grouping", kSongs, {number("count", 1000)}, "1000 songs"},
    FormatCase{"negative_takes_other", kSongs, {number("count", -2)}, "-2 songs"},
    FormatCase{"negative_exact_branch", "{n, plural, =-2 {minus two} other {#}}", {number("n", -2)}, "minus two"},
    FormatCase{"later_duplicate_selector_wins", "{n, plural, one {first} one {second} other {#}}", {number("n", 1)},
               "second"},
    FormatCase{"placeholder_inside_branch", "{ahead, plural, =0 {In {time}.} other {In {time}, after #.}}",
               {number("ahead", 3), text("time", "2m 5s")}, "In 2m 5s, after 3."},
    FormatCase{"spaced_head", "{ n ,plural, other {# x}}", {number("n", 4)}, "4 x"},
    FormatCase{"hash_outside_block_is_text", "#{rank}", {text("rank", "3")}, "#3"},
    FormatCase{"hash_in_argument_value_kept", "{count, plural, other {# by {name}}}",
               {number("count", 2), text("name", "#1 fan")}, "2 by #1 fan"},
    FormatCase{"plural_variable_fills_plain_placeholder", "{n, plural, other {#}} of {n}", {number("n", 5)}, "5 of 5"},
    FormatCase{"unknown_placeholder_kept", "Hello {who}, {name}", {text("name", "Ann")}, "Hello {who}, Ann"},
    FormatCase{"select_block_kept", "{g, select, a {x} other {y}} {n}", {text("n", "1")},
               "{g, select, a {x} other {y}} 1"},
    FormatCase{"capital_variable_not_plural", "{Count, plural, other {#}}", {number("Count", 2)},
               "{Count, plural, other {#}}"},
    FormatCase{"lone_closing_brace_copied", "a } b {x} }", {text("x", "y")}, "a } b y }"},
    FormatCase{"value_filled_by_later_argument", "{a}", {text("a", "<{b}>"), text("b", "B")}, "<B>"},
    FormatCase{"nested_plural_in_branch_left_as_text", "{a, plural, other {# {b, plural, other {#}}}}",
               {number("a", 2), number("b", 3)}, "2 {b, plural, other {2}}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductCopyFormatErrors, UnclosedBraceNamesTextAndOffset)
{
    try {
        (void)ProductCopy::_format(QStringLiteral("abcdef{"), {});
        FAIL() << "no error";
    } catch (const ProductCopyFormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unclosed brace in product copy"));
        EXPECT_EQ(error.source(), QStringLiteral("abcdef{"));
        // The offset counts from zero and points at the open brace: "abcdef" takes 0 to 5.
        EXPECT_EQ(error.offset(), 6);
    }
}

TEST(ProductCopyFormatErrors, UnclosedBraceInBranchListNamesTheBranchList)
{
    try {
        (void)ProductCopy::_branch(QStringLiteral(" one {a} other {b"), 2);
        FAIL() << "no error";
    } catch (const ProductCopyFormatError& error) {
        EXPECT_EQ(error.source(), QStringLiteral(" one {a} other {b"));
        // Counted within the branch list itself: the brace after "other " is at 15, while the
        // closed one at 5 is no error.
        EXPECT_EQ(error.offset(), 15);
    }
}

TEST(ProductCopyFormatErrors, PluralVariableMustBeAnInteger)
{
    const QString tmpl = QStringLiteral("{n, plural, other {#}}");
    // A missing variable and a text value fail alike; "3" is not converted to a number.
    EXPECT_THROW((void)ProductCopy::_format(tmpl, {}), ArgumentError);
    EXPECT_THROW((void)ProductCopy::_format(tmpl, {text("n", "3")}), ArgumentError);
}

TEST(ProductCopyFormatErrors, NoApplicableBranch)
{
    // 2 does not match one, and there is no other branch to fall back on.
    EXPECT_THROW((void)ProductCopy::_format(QStringLiteral("{n, plural, one {#}}"), {number("n", 2)}), StateError);
}

}  // namespace
