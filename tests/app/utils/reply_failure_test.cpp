/*
 * Checks ReplyFailure, the record of a failed reply: fromReply picks code, status and detail out
 * of the JSON, and details() joins those that are present, one after another on lines of their
 * own. Null and blank fields count as absent and add no line. Long texts are cut when the record
 * is made, so the joined text is built from short pieces.
 */
#include "utils/reply_failure.h"

#include "utils/engine_excerpt.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

// The document ends with this function, so the record must hold its own copies of the texts that
// the tests compare afterwards.
ReplyFailure fromReply(const char* json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return ReplyFailure::fromReply(document.root());
}

// A null table entry becomes nullopt, which keeps an expected absence apart from an expected empty
// text.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

TEST(ReplyFailureTest, ReadsCodeStatusAndDetailFromAnyValueType)
{
    // The detail is the trimmed message if it has any text; otherwise it is the error, followed by
    // the detail member on a new line. So "first" hides "second", while a blank message lets
    // "second" through. Numbers and booleans are taken as text, and a root that is not an object
    // gives an empty record.
    const struct {
        const char* json;
        const char* code;
        const char* status;
        const char* detail;
        const char* details;
    } cases[] = {
        {R"({"code":"clip_busy","status":"error","message":" Busy. "})", "clip_busy", "error", "Busy.",
         "code: clip_busy\nstatus: error\nBusy."},
        {R"({"code":42,"status":"error"})", "42", "error", nullptr, "code: 42\nstatus: error"},
        {R"({"code":"   ","status":null})", nullptr, nullptr, nullptr, ""},
        {R"({"error":"no_mix","detail":"mix was closed"})", nullptr, nullptr, "no_mix\nmix was closed", "no_mix\nmix was closed"},
        {R"({"message":"first","error":"second"})", nullptr, nullptr, "first", "first"},
        {R"({"message":"  ","error":"second"})", nullptr, nullptr, "second", "second"},
        {R"({"status":true,"code":1.5})", "1.5", "true", nullptr, "code: 1.5\nstatus: true"},
        {R"("not an object")", nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const ReplyFailure failure = fromReply(c.json);
        EXPECT_EQ(failure.code(), text(c.code));
        EXPECT_EQ(failure.status(), text(c.status));
        EXPECT_EQ(failure.detail(), text(c.detail));
        EXPECT_EQ(failure.details(), QString::fromUtf8(c.details));
    }
}

TEST(ReplyFailureTest, EngineTextsOfMegabytesAreCutBeforeTheyReachTheDetails)
{
    // 3 << 20 is 3145728 characters, past the limit of kMaxChars.
    const std::string huge(3 << 20, 'm');
    const JsonDocument document =
        JsonDocument::parse(R"({"code":")" + huge + R"(","status":")" + huge + R"(","message":")" + huge + R"("})");
    ASSERT_TRUE(document.ok());
    const ReplyFailure failure = ReplyFailure::fromReply(document.root());
    const QString cut = QString(EngineExcerpt::kMaxChars, u'm') + EngineExcerpt::kCutMarker;
    EXPECT_EQ(failure.code(), cut);
    EXPECT_EQ(failure.detail(), cut);
    // Each field is cut by itself before the join, so the result holds three cut texts and is
    // longer than one limit.
    EXPECT_EQ(failure.details(), QStringLiteral("code: ") + cut + QStringLiteral("\nstatus: ") + cut + u'\n' + cut);

    // The constructor cuts as well, so the limit also holds for a record that did not come from a
    // reply.
    const ReplyFailure made(std::nullopt, std::nullopt, QString(3 << 20, u'd'));
    EXPECT_EQ(made.detail(), QString(EngineExcerpt::kMaxChars, u'd') + EngineExcerpt::kCutMarker);
}

TEST(ReplyFailureTest, NoReplyGivesAnEmptyRecord)
{
    const ReplyFailure failure = ReplyFailure::fromReply(std::nullopt);
    EXPECT_EQ(failure, ReplyFailure(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(failure.details(), QString());
}

}  // namespace
