/*
 * Decodes an activation push, returning the reader's own error when the value cannot be opened as
 * an object.
 */
#include "models/mix/activation_change.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<ActivationProgress, DecodeError> activationChangeFromJson(simdjson::dom::element json)
{
    Expected<JsonObjectReader, DecodeError> read = JsonObjectReader::of(json);
    if (!read)
        return read.error();
    const JsonObjectReader& reader = read.value();
    const std::optional<QString> phase = reader.optionalString("phase");
    // ActivationProgress relies on a phase that is never empty. An unfamiliar phase still passes
    // and simply counts as not in flight.
    if (!phase || phase->isEmpty())
        return DecodeError{DecodeError::Code::Missing, "phase", "a non-empty text"};
    return ActivationProgress{*phase, reader.optionalString("activation_id"), reader.optionalNumber("elapsed_s")};
}
