/*
 * Picks optional texts out of a reply object and gives the result a one-line form.
 */
#include "models/tap_refusal.h"

#include "utils/json_object_reader.h"
#include "utils/text_form.h"

namespace {

// Folds an empty string into absence, so a key sent as "" and a missing key read alike.
std::optional<QString> nonEmptyText(const JsonObjectReader& reply, std::string_view key)
{
    std::optional<QString> text = reply.optionalString(key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

TapRefusal TapRefusal::fromReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    return {nonEmptyText(reader, "code"), nonEmptyText(reader, "lane_bed_reason"), nonEmptyText(reader, "message")};
}

QString TapRefusal::toString() const
{
    QString text = QStringLiteral("TapRefusal(code=") + TextForm::of(code);
    // The reason appears only when there is one, and the message is left out altogether.
    if (laneBedReason)
        text += QStringLiteral(", lane_bed_reason=") + *laneBedReason;
    return text + QStringLiteral(")");
}
