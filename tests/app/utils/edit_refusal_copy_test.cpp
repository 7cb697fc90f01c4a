/*
 * Checks how an engine's refusal of an edit, given as JSON, becomes a sentence for the user,
 * optional details and one warning in the log. The code picks the sentence from a table; an
 * unknown code gives the caller's fallback instead.
 */
#include "utils/edit_refusal_copy.h"

#include "support/app_log_capture.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

const QString kFallback = QStringLiteral("Couldn't swap that vocal. Try again.");

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value.
EditRefusal refuse(const char* json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return EditRefusalCopy::editRefusal(document.root(), kFallback);
}

struct EditCase {
    const char* name;
    const char* json;
    const char* message;  // null: the fallback
    const char* details;
};

class EditRefusalWords : public ::testing::TestWithParam<EditCase> {};

// The details flag has to agree with the text in every case, whichever sentence was chosen.
TEST_P(EditRefusalWords, MessageAndDetails)
{
    const EditRefusal refusal = refuse(GetParam().json);
    EXPECT_EQ(refusal.message(), GetParam().message ? QString::fromUtf8(GetParam().message) : kFallback);
    EXPECT_EQ(refusal.details(), QString::fromUtf8(GetParam().details));
    EXPECT_EQ(refusal.hasDetails(), !refusal.details().isEmpty());
}

// The code is taken from "code", then "error", then "reason", and a value that isn't a string is
// skipped: with code 5 and error mix_unavailable the latter wins. Details list the code, the
// status and the engine's own text on separate lines, leaving out what is absent. Known codes
// mostly have no details, but clip_not_found and reload_failed keep them. For
// no_alternative_in_time the engine's trimmed message is the sentence itself, and without one the
// fallback and details are used.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditRefusalWords,
    ::testing::Values(
        EditCase{"engine_words_replacement", R"({"status":"error","code":"no_alternative_in_time","message":"  Nothing fits before 2:10. "})",
                 "Nothing fits before 2:10.", ""},
        EditCase{"replacement_without_message", R"({"status":"error","code":"no_alternative_in_time"})", nullptr,
                 "code: no_alternative_in_time\nstatus: error"},
        EditCase{"error_key_when_code_absent", R"({"status":"error","error":"mix_unavailable"})", "There's no mix loaded yet.", ""},
        EditCase{"numeric_code_ignored", R"({"status":"error","code":5,"error":"mix_unavailable"})", "There's no mix loaded yet.", ""},
        EditCase{"reason_key_last", R"({"reason":" rect_not_found "})", "That vocal isn't in the mix anymore.", ""},
        EditCase{"line_codes_share_a_sentence", R"({"code":"invalid_line_index"})",
                 "Couldn't tell which line that was. Try again on the lyrics.", ""},
        EditCase{"regenerate_options_gone", R"({"code":"alternative_not_found"})",
                 "These options are no longer available. Regenerate the part to get new ones.", ""},
        EditCase{"table_wins_over_message", R"({"code":"guest_forbidden","message":"role guest"})", "Only the host can change the mix.", ""},
        EditCase{"clip_not_found_keeps_details", R"({"status":"error","code":"clip_not_found","message":"no such clip"})",
                 "Couldn't load that song. Pick another one.", "code: clip_not_found\nstatus: error\nno such clip"},
        EditCase{"reload_failed", R"({"status":"partial","error":"reload_failed"})",
                 "The mix changed, but this part may still play the old audio.", "code: reload_failed\nstatus: partial\nreload_failed"},
        EditCase{"unknown_code", R"({"status":"error","code":"brand_new","detail":"d"})", nullptr, "code: brand_new\nstatus: error\nd"},
        EditCase{"nothing_at_all", R"({})", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditRefusalCopyTest, EveryRefusalIsLoggedOnce)
{
    AppLogCapture log;
    (void)refuse(R"({"status":"error","code":"brand_new","message":" m ","detail":"d"})");
    (void)refuse(R"({"reason":"compseg_changed"})");
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(log.lines().size(), 2);
    // Message and detail are both logged, the message trimmed from " m " to "m" and the two joined
    // by a line break.
    EXPECT_EQ(log.lines()[0], QStringLiteral("[warn] [edit] edit refused: status=error code=brand_new m\nd"));
    // A missing status is written as null. With no engine text the line ends in the space that
    // would come before it.
    EXPECT_EQ(log.lines()[1], QStringLiteral("[warn] [edit] edit refused: status=null code=compseg_changed "));
}

// Called without a fallback, so an unknown code gives the built-in sentence about alternatives.
TEST(EditRefusalCopyTest, AlternativesMessageHasItsOwnFallback)
{
    const JsonDocument document = JsonDocument::parse(R"({"code":"brand_new"})");
    EXPECT_EQ(EditRefusalCopy::editRefusalMessage(document.root()), QStringLiteral("Couldn't load the alternatives. Try again."));
}

}  // namespace
