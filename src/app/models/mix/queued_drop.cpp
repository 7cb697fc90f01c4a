/*
 * Checks five keys of a queued drop but keeps only the id; the others just decide whether the drop
 * counts.
 */
#include "models/mix/queued_drop.h"

#include "models/mix/drop_anchor.h"
#include "models/mix/drop_lane.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<std::optional<QueuedDrop>, DecodeError> QueuedDrop::fromJson(simdjson::dom::element json)
{
    if (!json.is_object())
        return std::optional<QueuedDrop>();
    JsonObjectReader reader(json.get_object().value_unsafe());
    const auto dropId = reader.nullableString("drop_id");
    const auto clipId = reader.nullableString("clip_id");
    const auto lane = reader.nullableString("lane");
    const auto anchor = reader.nullableString("anchor");
    const auto queuedAt = reader.nullableString("queued_at_ts_utc");
    // Comes before the test for missing keys, so a mistyped key is an error even when another key
    // is absent.
    if (reader.failed())
        return reader.error();
    if (!dropId || !clipId || !lane || !anchor || !queuedAt)
        return std::optional<QueuedDrop>();
    if (!dropLaneFromWire(*lane) || !dropAnchorFromWire(*anchor))
        return std::optional<QueuedDrop>();
    return std::optional<QueuedDrop>(QueuedDrop{*dropId});
}
