/*
 * Builds the failure from one event's JSON, testing the fault only for being empty but the remedy
 * for being blank, and storing the text as read.
 */
#include "state/library/clip_processing_failure.h"

#include "utils/json_object_reader.h"
#include <simdjson.h>

ClipProcessingFailure ClipProcessingFailure::fromEvent(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    ClipProcessingFailure failure;
    if (std::optional<QString> fault = reader.optionalString("fault"); fault && !fault->isEmpty())
        failure.fault = std::move(fault);
    if (std::optional<QString> remedy = reader.optionalString("remedy"); remedy && !remedy->trimmed().isEmpty())
        failure.remedy = std::move(remedy);
    return failure;
}
