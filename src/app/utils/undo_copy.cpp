/*
 * Turns the engine's answer to an undo into the sentence the user reads. A reply with status
 * "completed" is searched for two counts and the kind of edit taken back, and `undoneMessage`
 * picks the words from those. Any other reply becomes an `EngineFailure` and passes through an
 * ordered list of tests that ends in a general refusal, so every answer yields some sentence.
 */
#include "utils/undo_copy.h"

#include "utils/app_log.h"
#include "utils/edit_refusal_copy.h"
#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"
#include "utils/reply_failure.h"

#include <simdjson.h>

namespace {

const QString kHostOnly = QStringLiteral("Only the host can change the mix.");

// A missing number counts as false, just as 0 does.
bool isPositiveNumber(simdjson::dom::element reply, std::string_view key)
{
    // This test has to come first: `value_unsafe` does not check that the element really is an
    // object.
    if (!reply.is_object())
        return false;
    const auto number = JsonObjectReader(reply.get_object().value_unsafe()).optionalNumber(key);
    return number && *number > 0;
}

// None when the reply is no object, has no "undone" object, or that object has no "kind".
std::optional<QString> undoneKind(simdjson::dom::element reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto undone = JsonObjectReader(reply.get_object().value_unsafe()).optionalObject("undone");
    if (!undone)
        return std::nullopt;
    return JsonObjectReader(*undone).optionalString("kind");
}

}  // namespace

EditRefusal UndoCopy::undoLastEditRefusal(simdjson::dom::element reply)
{
    return undoLastEditRefusal(EditRefusalCopy::editFailure(reply));
}

EditRefusal UndoCopy::undoLastEditRefusal(const EngineFailure& failure)
{
    // Returns ahead of the log call below, so an ignored request leaves no warning.
    if (EditRefusalCopy::isIgnored(failure))
        return EditRefusal(kHostOnly);

    const auto code = failure.refusalCode();
    const std::optional<ReplyFailure>& refusal = failure.refusal();
    AppLog::w(QStringLiteral("edit"),
              QStringLiteral("undo_last_edit refused: status=")
                  + (refusal ? refusal->status() : std::nullopt).value_or(QStringLiteral("null"))
                  + QStringLiteral(" code=") + code.value_or(QStringLiteral("null")),
              (refusal ? refusal->detail() : std::nullopt).value_or(QStringLiteral("null")));

    // A refusal without a code equals none of these strings and falls through to the last
    // sentence.
    if (code == QStringLiteral("nothing_to_undo"))
        return EditRefusal(QStringLiteral("Nothing left to undo."));
    if (code == QStringLiteral("mix_unavailable"))
        return EditRefusal(QStringLiteral("There's nothing to undo until a mix loads."));
    if (code == QStringLiteral("guest_forbidden"))
        return EditRefusal(kHostOnly);
    // Only this general refusal carries the failure's details along with its sentence.
    return EditRefusal(QStringLiteral("Couldn't undo that edit. Try again."), failure.details());
}

QString UndoCopy::undoLastEditMessage(simdjson::dom::element reply)
{
    if (jsonStringMember(reply, "status") != QStringLiteral("completed"))
        return undoLastEditRefusal(reply).message();
    return undoneMessage(isPositiveNumber(reply, "pieces_truncated") || isPositiveNumber(reply, "skipped_already_played"),
                         undoneKind(reply));
}

QString UndoCopy::undoneMessage(bool partial, const std::optional<QString>& undoneKind)
{
    // Partial wins over the kind: an "extend" with pieces_truncated = 2 reports the part undone,
    // not "Extension undone."
    if (partial)
        return QStringLiteral("Undid the part that had not played yet.");
    // An absent kind becomes an empty string, which matches no case and, like an unknown kind,
    // ends at the general sentence.
    const QString kind = undoneKind.value_or(QString());
    if (kind == u"dismiss")
        return QStringLiteral("Vocal brought back.");
    if (kind == u"dismiss_line")
        return QStringLiteral("Line brought back.");
    if (kind == u"extend")
        return QStringLiteral("Extension undone.");
    if (kind == u"advance")
        return QStringLiteral("Switched back to the previous vocal.");
    return QStringLiteral("Undo applied.");
}
