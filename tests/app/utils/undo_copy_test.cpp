/*
 * Checks the wording a user gets after an undo, taken from the JSON reply of the edit service. A
 * completed reply is worded by what came back, a refused one by its code, and an ignored one has a
 * fixed text. The refusal can also be had as an object with extra details, and its message must
 * agree with the plain message. Refused replies leave a warning in the log, while an ignored one
 * leaves none.
 */
#include "utils/undo_copy.h"

#include "support/app_log_capture.h"
#include "utils/json_document.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace {

// Returns an owned string, so the parsed document may go away when this returns.
QString undoMessage(const char* json)
{
    const JsonDocument document = JsonDocument::parse(json);
    EXPECT_TRUE(document.ok());
    return UndoCopy::undoLastEditMessage(document.root());
}

TEST(UndoCopyTest, CompletedUndoSaysWhatCameBack)
{
    // A positive pieces_truncated or skipped_already_played outranks the kind of edit. A count of
    // 0 does not, nor does "3", which is a string and not a number. An unknown kind, or an
    // "undone" that is no object, falls back to the general text.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"status":"completed","pieces_truncated":2,"undone":{"kind":"dismiss"}})", "Undid the part that had not played yet."},
        {R"({"status":"completed","skipped_already_played":0.5})", "Undid the part that had not played yet."},
        {R"({"status":"completed","pieces_truncated":0,"undone":{"kind":"dismiss"}})", "Vocal brought back."},
        {R"({"status":"completed","pieces_truncated":"3","undone":{"kind":"dismiss_line"}})", "Line brought back."},
        {R"({"status":"completed","undone":{"kind":"extend"}})", "Extension undone."},
        {R"({"status":"completed","undone":{"kind":"advance"}})", "Switched back to the previous vocal."},
        {R"({"status":"completed","undone":{"kind":"swap"}})", "Undo applied."},
        {R"({"status":"completed","undone":"dismiss"})", "Undo applied."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(undoMessage(c.json), QString::fromUtf8(c.message));
    }
}

TEST(UndoCopyTest, RefusedUndoIsWordedByCode)
{
    // The code may arrive under "code", "error" or "reason". A known code has its own sentence and
    // empty details. An unknown or absent one gets the general sentence, and the details list the
    // code, status and message that are present, one per line.
    const struct {
        const char* json;
        const char* message;
        const char* details;
    } cases[] = {
        {R"({"status":"error","code":"nothing_to_undo"})", "Nothing left to undo.", ""},
        {R"({"status":"error","error":"mix_unavailable"})", "There's nothing to undo until a mix loads.", ""},
        {R"({"status":"error","reason":"guest_forbidden"})", "Only the host can change the mix.", ""},
        {R"({"status":"error","code":"stale","message":"edit expired"})", "Couldn't undo that edit. Try again.",
         "code: stale\nstatus: error\nedit expired"},
        {R"({"status":"error"})", "Couldn't undo that edit. Try again.", "status: error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonDocument document = JsonDocument::parse(c.json);
        const EditRefusal refusal = UndoCopy::undoLastEditRefusal(document.root());
        EXPECT_EQ(refusal.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(refusal.details(), QString::fromUtf8(c.details));
        EXPECT_EQ(undoMessage(c.json), QString::fromUtf8(c.message));
    }
}

TEST(UndoCopyTest, IgnoredUndoIsHostOnlyAndNotLogged)
{
    AppLogCapture log;
    // The status is looked at before the code: by its code alone this reply would read "Nothing
    // left to undo."
    EXPECT_EQ(undoMessage(R"({"status":"ignored","code":"nothing_to_undo"})"), QStringLiteral("Only the host can change the mix."));
    EXPECT_TRUE(log.lines().isEmpty());

    (void)undoMessage(R"({"status":"error","code":"nothing_to_undo","message":"empty stack"})");
    (void)undoMessage(R"({"code":"x"})");
    // One line for each of the two refusals. A reply without any status counts as refused too.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], QStringLiteral("[warn] [edit] undo_last_edit refused: status=error code=nothing_to_undo empty stack"));
    // Absent fields are written as null, so the line keeps its shape.
    EXPECT_EQ(log.lines()[1], QStringLiteral("[warn] [edit] undo_last_edit refused: status=null code=x null"));
}

}  // namespace
