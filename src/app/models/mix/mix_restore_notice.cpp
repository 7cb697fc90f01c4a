/*
 * Accepts a notice only if it can name the mix and say what happened; anything else gives none,
 * without an error. Empty texts count as absent, so the three optional members hold either a real
 * text or nothing.
 */
#include "models/mix/mix_restore_notice.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

std::optional<MixRestoreNotice> MixRestoreNotice::fromWire(std::optional<simdjson::dom::element> value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const JsonObjectReader reader(value->get_object().value_unsafe());
    auto mixName = nonEmptyOrNone(reader.optionalString("mix_name"));
    auto message = nonEmptyOrNone(reader.optionalString("message"));
    if (!mixName || !message)
        return std::nullopt;
    return MixRestoreNotice{nonEmptyOrNone(reader.optionalString("kind")), std::move(*mixName), std::move(*message),
                            nonEmptyOrNone(reader.optionalString("kept_as")), nonEmptyOrNone(reader.optionalString("folder"))};
}
