/*
 * Checks how the reply to an undo is decoded, with one table of replies that must read and one of
 * replies that must be refused. Each table feeds a parameterised test that parses the JSON,
 * decodes the root and compares either the whole result or the error's code and field.
 */
#include "models/mix/undo_last_edit_result.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

using Code = DecodeError::Code;

// The name becomes the suffix of the generated test name, so it has to be unique in its table and
// hold only letters, digits and underscores.
struct UndoReply {
    const char* name;
    const char* json;
    UndoLastEditResult result;
};

class UndoLastEditResultReads : public ::testing::TestWithParam<UndoReply> {};

TEST_P(UndoLastEditResultReads, TheCompletedReply)
{
    const JsonDocument document = JsonDocument::parse(GetParam().json);
    const auto result = UndoLastEditResult::fromJson(document.root());
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(*result, GetParam().result);
}

// The flag is true when either amount is above zero: 2 pieces truncated, or 0.5 skipped, which
// must not be cut to 0 first. Zero, null and a missing key all give false, and the undone kind is
// read independently of the flag.
INSTANTIATE_TEST_SUITE_P(
    Replies, UndoLastEditResultReads,
    ::testing::Values(
        UndoReply{"truncated", R"({"status":"completed","pieces_truncated":2,"undone":{"kind":"dismiss"}})",
             {true, QStringLiteral("dismiss")}},
        UndoReply{"skipped_real", R"({"status":"completed","skipped_already_played":0.5})", {true, std::nullopt}},
        UndoReply{"nothing_played", R"({"status":"completed","pieces_truncated":0,"undone":{"kind":"extend"}})",
             {false, QStringLiteral("extend")}},
        UndoReply{"nulls_are_absent", R"({"status":"completed","pieces_truncated":null,"undone":null})", {false, std::nullopt}},
        UndoReply{"bare", R"({"status":"completed"})", {false, std::nullopt}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadUndoReply {
    const char* name;
    const char* json;
    Code code;
    const char* field;
};

class UndoLastEditResultRejects : public ::testing::TestWithParam<BadUndoReply> {};

TEST_P(UndoLastEditResultRejects, NamesTheField)
{
    const JsonDocument document = JsonDocument::parse(GetParam().json);
    const auto result = UndoLastEditResult::fromJson(document.root());
    // Fatal on success, because the error is read next.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, GetParam().code);
    EXPECT_EQ(result.error().field, GetParam().field);
}

// Text holding a digit is not converted and a bool is not taken as a number. A fault inside the
// nested object is named by its dotted path, "undone.kind".
INSTANTIATE_TEST_SUITE_P(
    Replies, UndoLastEditResultRejects,
    ::testing::Values(
        BadUndoReply{"truncated_is_text", R"({"pieces_truncated":"3"})", Code::WrongType, "pieces_truncated"},
        BadUndoReply{"skipped_is_a_bool", R"({"skipped_already_played":true})", Code::WrongType, "skipped_already_played"},
        BadUndoReply{"undone_is_text", R"({"undone":"dismiss"})", Code::WrongType, "undone"},
        BadUndoReply{"kind_is_a_number", R"({"undone":{"kind":1}})", Code::WrongType, "undone.kind"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
