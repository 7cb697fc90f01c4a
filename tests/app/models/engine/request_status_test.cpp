/*
 * Checks how a status decoded from JSON turns into a RequestStatus and then into the short badge
 * text shown for it. decodeStatus runs the parser and decoder and hands back the raw outcome,
 * while status unwraps it for tests that expect a value. Decoding has three outcomes kept apart
 * here: a value, a success without a value, and an error naming a dotted field. The badge table at
 * the end drives requestBadgeCopy through the same decoding path, so a decoder change can fail
 * badge rows too.
 */
#include "models/engine/request_badge_copy.h"
#include "models/engine/request_status.h"

#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// The outer Expected carries a decode error and the inner optional says whether there was a status
// to read. The document is local, so callers inspect the result after the parsed JSON has been
// destroyed.
Expected<std::optional<RequestStatus>, DecodeError> decodeStatus(const std::string& json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return RequestStatus::fromJson(document.root());
}

// Meant for JSON that decodes to a value; inputs that may give an error or no value go through
// decodeStatus instead.
RequestStatus status(const char* json)
{
    auto decoded = decodeStatus(json);
    EXPECT_TRUE(decoded.ok() && decoded->has_value());
    // The first star unwraps the Expected, the second the optional inside it.
    return **decoded;
}

TEST(RequestStatusTest, ReadsStatusReasonsAndDetail)
{
    const RequestStatus read = status(R"({"clip_id":"c1","status":"blocked","reasons":["hidden",7,1.5,null],
        "detail":{"tempo_gap":4,"key_steps":2.9,"segments_used":1,"segments_total":6.0,"mashable_with_current_main":false}})");
    EXPECT_TRUE(read.isBlocked());
    // Elements that aren't text are kept as their JSON spelling rather than dropped, so the list
    // stays four long and null becomes the word "null".
    EXPECT_EQ(read.reasons(), (QStringList{QStringLiteral("hidden"), QStringLiteral("7"), QStringLiteral("1.5"), QStringLiteral("null")}));
    EXPECT_EQ(read.primaryReason(), QStringLiteral("hidden"));
    EXPECT_EQ(read.tempoGap(), 4.0);
    EXPECT_EQ(read.keySteps(), 2);  // whole numbers truncate a real toward zero
    EXPECT_EQ(read.segmentsUsed(), 1);
    // A real is accepted for a whole-number field: 6.0 reads as 6, just as 2.9 reads as 2 above.
    EXPECT_EQ(read.segmentsTotal(), 6);
}

// A reasons or detail value of the wrong container type is tolerated and reads as empty, unlike a
// mistyped key inside a proper detail object, which is an error.
TEST(RequestStatusTest, LooseContainersReadAsEmpty)
{
    const RequestStatus read = status(R"({"status":"queued","reasons":"hidden","detail":[1]})");
    EXPECT_FALSE(read.isBlocked());
    EXPECT_TRUE(read.reasons().isEmpty());
    EXPECT_FALSE(read.primaryReason());
    EXPECT_EQ(read.detail(), RequestStatus::Detail{});
}

// Lacking a text status is a success without a value, not a decode error. The inputs cover an
// absent key, a number, a null and a root that is no object.
TEST(RequestStatusTest, WithoutATextStatusThereIsNoValue)
{
    for (const char* json : {R"({"reasons":["x"]})", R"({"status":3})", R"({"status":null})", R"([1])"}) {
        SCOPED_TRACE(json);
        const auto decoded = decodeStatus(json);
        ASSERT_TRUE(decoded.ok());
        EXPECT_FALSE(decoded->has_value());
    }
}

// One row per detail key: the name becomes the test's suffix, the detail is a whole JSON object,
// and the field is the dotted path expected in the error.
struct MistypedDetail {
    const char* name;
    const char* detail;
    const char* field;
};

class RequestStatusRejects : public ::testing::TestWithParam<MistypedDetail> {};

TEST_P(RequestStatusRejects, NamesTheMistypedDetailKey)
{
    // The row's object is spliced in as the detail value, giving for example
    // {"status":"ok","detail":{"tempo_gap":"4"}}. The status is valid, so the detail is what
    // fails.
    const auto decoded = decodeStatus(std::string(R"({"status":"ok","detail":)") + GetParam().detail + "}");
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, DecodeError::Code::WrongType);
    EXPECT_EQ(decoded.error().field, GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Cases, RequestStatusRejects,
                         ::testing::Values(MistypedDetail{"tempo_gap", R"({"tempo_gap":"4"})", "detail.tempo_gap"},
                                           MistypedDetail{"key_steps", R"({"key_steps":true})", "detail.key_steps"},
                                           MistypedDetail{"segments_used", R"({"segments_used":[]})", "detail.segments_used"},
                                           MistypedDetail{"segments_total", R"({"segments_total":{}})", "detail.segments_total"},
                                           MistypedDetail{"mashable", R"({"mashable_with_current_main":1})",
                                                          "detail.mashable_with_current_main"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadgeCase {
    const char* name;
    const char* json;
    const char* text;  // null: no badge
    bool warning;
};

class RequestBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(RequestBadge, WordsTheStatus)
{
    const auto badge = requestBadgeCopy(status(GetParam().json));
    // A row without text ends here, since its warning flag has no badge to be compared with.
    if (!GetParam().text) {
        EXPECT_FALSE(badge);
        return;
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(badge->warning, GetParam().warning);
}

// The same reason can word differently by status: out_of_rotation gives a warning when blocked and
// a milder text when queued. Progress needs a known used count and a nonzero total, so 2 of 5 is
// spelled out, while a total of 0 or an absent used count falls back to "Playing now".
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestBadge,
    ::testing::Values(
        BadgeCase{"blocked_hidden_first", R"({"status":"blocked","reasons":["hidden","off_theme"]})", "Hidden from mixes", true},
        BadgeCase{"blocked_out_of_rotation", R"({"status":"blocked","reasons":["out_of_rotation"]})", "Playlist not in use", true},
        BadgeCase{"blocked_off_theme", R"({"status":"blocked","reasons":["off_theme"]})", "Doesn't fit the theme", true},
        BadgeCase{"blocked_not_loadable", R"({"status":"blocked","reasons":["not_loadable"]})", "Can't play", true},
        BadgeCase{"blocked_without_reason", R"({"status":"blocked"})", "May not play", true},
        BadgeCase{"still_preparing", R"({"status":"queued","reasons":["still_preparing"]})", "Plays without mashups", false},
        BadgeCase{"already_played", R"({"status":"queued","reasons":["already_played_main"]})", "Will replay", false},
        BadgeCase{"out_of_rotation", R"({"status":"queued","reasons":["out_of_rotation"]})", "Might still play", false},
        BadgeCase{"playing_with_progress", R"({"status":"queued","reasons":["playing"],"detail":{"segments_used":2,"segments_total":5}})",
                  "Playing (2 of 5 used)", false},
        BadgeCase{"playing_total_zero", R"({"status":"queued","reasons":["playing"],"detail":{"segments_used":2,"segments_total":0}})",
                  "Playing now", false},
        BadgeCase{"playing_used_unknown", R"({"status":"queued","reasons":["playing"],"detail":{"segments_total":5}})", "Playing now", false},
        BadgeCase{"not_blocked_no_reasons", R"({"status":"queued"})", nullptr, false},
        BadgeCase{"not_blocked_unknown_reason", R"({"status":"queued","reasons":["hidden"]})", nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
