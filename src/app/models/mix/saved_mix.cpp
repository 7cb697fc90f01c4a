/*
 * Builds a saved-mix entry in which only the name can reject the whole value; the other keys fall
 * back to a substitute or stay empty.
 */
#include "models/mix/saved_mix.h"

#include "utils/json_object_reader.h"
#include "utils/utc_timestamp.h"

#include <QTimeZone>
#include <simdjson.h>

std::optional<SavedMix> SavedMix::fromJson(simdjson::dom::element json)
{
    if (!json.is_object())
        return std::nullopt;
    // value_unsafe skips simdjson's error check, so the is_object test has to come first.
    const JsonObjectReader reader(json.get_object().value_unsafe());
    const auto name = reader.optionalString("name");
    if (!name || name->isEmpty())
        return std::nullopt;
    SavedMix mix;
    mix.name = *name;
    const auto displayName = reader.optionalString("display_name");
    mix.displayName = displayName && !displayName->isEmpty() ? *displayName : *name;
    // An empty or unparsable timestamp leaves updatedAt unset without rejecting the entry.
    // QDateTime counts milliseconds here, hence the floorToMs step.
    if (const auto updatedAt = reader.optionalString("updated_at"); updatedAt && !updatedAt->isEmpty())
        if (const auto epochUs = UtcTimestamp::parse(*updatedAt))
            mix.updatedAt = QDateTime::fromMSecsSinceEpoch(UtcTimestamp::floorToMs(*epochUs), QTimeZone::utc());
    mix.theme = reader.optionalString("theme").value_or(QString());
    mix.compsegCount = reader.optionalInt("compseg_count");
    return mix;
}
