/*
 * Decodes the news about a drop in two steps, the id and kind first and the reason only for a kind
 * that is known.
 */
#include "models/mix/queued_drop_event.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<std::optional<QueuedDropEvent>, DecodeError> QueuedDropEvent::fromJson(simdjson::dom::element json,
                                                                                 QDateTime receivedAt)
{
    if (!json.is_object())
        return std::optional<QueuedDropEvent>();
    JsonObjectReader reader(json.get_object().value_unsafe());
    const auto dropId = reader.nullableString("drop_id");
    const auto eventType = reader.nullableString("event_type");
    if (reader.failed())
        return reader.error();
    if (!dropId || !eventType)
        return std::optional<QueuedDropEvent>();
    const auto kind = dropEventKindFromWire(*eventType);
    if (!kind)
        return std::optional<QueuedDropEvent>();
    // Read this late, a mistyped reason on an unknown kind gives no value instead of an error; the
    // second failure check belongs to this read.
    auto reason = reader.nullableString("reason");
    if (reader.failed())
        return reader.error();
    return std::optional<QueuedDropEvent>(QueuedDropEvent{*dropId, *kind, std::move(reason), std::move(receivedAt)});
}
