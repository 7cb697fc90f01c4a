/*
 * Turns one JSON element into a placement, giving none rather than an error for anything it cannot
 * use.
 */
#include "models/clip/separation_placement.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

std::optional<SeparationPlacement> SeparationPlacement::fromJson(simdjson::dom::element value)
{
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    const JsonObjectReader reader(object);
    const std::optional<QString> code = reader.optionalString("code");
    const std::optional<QString> reason = trimmedOrNone(reader.optionalString("reason"));
    if (!code || code->trimmed().isEmpty() || !reason)
        return std::nullopt;
    // Only the blank test trims the code: " local_gpu " is kept with its spaces, while the reason
    // was trimmed above.
    return SeparationPlacement{*code, *reason};
}
