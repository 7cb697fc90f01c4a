/*
 * Reads the pair of model selections from one object, leaving the checks on each entry to
 * `ProcessingModelSelection::fromWire`. Both entries are mandatory, and an exception from either
 * passes straight to the caller.
 */
#include "models/library/processing_models.h"

#include "models/library/posture_wire_exception.h"
#include "utils/json_object_reader.h"
#include <simdjson.h>

namespace {

ProcessingModelSelection selectionAt(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    if (!value)
        throw PostureWireException(QStringLiteral("processing model quality is missing"));
    return ProcessingModelSelection::fromWire(*value);
}

}  // namespace

ProcessingModels ProcessingModels::fromWire(simdjson::dom::element value)
{
    if (!value.is_object())
        throw PostureWireException(QStringLiteral("processing_models is not an object"));
    const JsonObjectReader reader(value.get_object().value_unsafe());
    // Read first, so when both entries are wrong the error is about "separation".
    ProcessingModelSelection separation = selectionAt(reader, "separation");
    return {std::move(separation), selectionAt(reader, "stt")};
}
