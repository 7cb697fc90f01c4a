/*
 * Collects clip ids with their readiness from an array of rows, passing over unusable rows and
 * keeping the order and duplicates of the rest.
 */
#include "models/library/clip_mix_readiness.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

QList<ClipMixReadiness> ClipMixReadiness::fromRows(simdjson::dom::array rows)
{
    QList<ClipMixReadiness> readiness;
    for (simdjson::dom::element row : rows) {
        if (!row.is_object())
            continue;
        const JsonObjectReader reader(row.get_object().value_unsafe());
        const std::optional<QString> clipId = reader.optionalString("clip_id");
        const std::optional<bool> ready = reader.optionalBool("is_mix_ready");
        // Tests that `ready` is present, not that it is true: a row with false is kept.
        if (clipId && !clipId->isEmpty() && ready)
            readiness.append({*clipId, *ready});
    }
    return readiness;
}
