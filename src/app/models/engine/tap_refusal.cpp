/*
 * Reads a refusal's texts from a reply, turning empty ones into none, and prints a short text form
 * of them.
 */
#include "models/engine/tap_refusal.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"
#include "utils/text_form.h"

#include <simdjson.h>

TapRefusal TapRefusal::fromReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    return {nonEmptyOrNone(reader.optionalString("code")), nonEmptyOrNone(reader.optionalString("lane_bed_reason")),
            nonEmptyOrNone(reader.optionalString("message"))};
}

// The message is left out, so a refusal with only a message prints just its code part.
QString TapRefusal::toString() const
{
    QString text = QStringLiteral("TapRefusal(code=") + TextForm::of(code);
    if (laneBedReason)
        text += QStringLiteral(", lane_bed_reason=") + *laneBedReason;
    return text + QStringLiteral(")");
}
