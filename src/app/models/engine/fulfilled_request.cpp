/*
 * Decodes a played song request with three outcomes: a request, no value when there is no clip id
 * to name it, or an error for another key of the wrong type.
 */
#include "models/engine/fulfilled_request.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

FulfilledRequest::FulfilledRequest(QString clipId, std::optional<double> fulfilledAt)
    : _clipId(std::move(clipId))
    , _fulfilledAt(fulfilledAt)
{
}

Expected<std::optional<FulfilledRequest>, DecodeError> FulfilledRequest::fromJson(simdjson::dom::element value)
{
    if (!value.is_object())
        return std::optional<FulfilledRequest>();
    JsonObjectReader entry(value.get_object().value_unsafe());
    // The clip id decides first, so {"title": 5} gives no value and not an error about the title.
    auto clipId = entry.optionalString("clip_id");
    if (!clipId)
        return std::optional<FulfilledRequest>();
    if (entry.has("title"))
        (void)entry.requiredString("title");
    std::optional<double> fulfilledAt;
    if (entry.has("fulfilled_at"))
        fulfilledAt = entry.requiredNumber("fulfilled_at");
    // Covers both checks above, whose failures the reader holds until asked.
    if (entry.failed())
        return entry.error();
    return std::optional<FulfilledRequest>(FulfilledRequest(std::move(*clipId), fulfilledAt));
}

FulfilledRequest FulfilledRequest::withDisplayTitle(const QString& title) const
{
    Q_UNUSED(title);
    return *this;
}
