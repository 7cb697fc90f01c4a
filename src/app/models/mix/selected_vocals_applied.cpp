/*
 * Decodes the outcome of a vocals edit with lenient getters and builds its own errors for the two
 * keys it insists on. The index is read first because the error for the list quotes it, as in
 * "compseg 4".
 */
#include "models/mix/selected_vocals_applied.h"

#include "utils/json_integers.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<SelectedVocalsApplied, DecodeError> SelectedVocalsApplied::fromJson(simdjson::dom::element json)
{
    Expected<JsonObjectReader, DecodeError> read = JsonObjectReader::of(json);
    if (!read)
        return read.error();
    const JsonObjectReader& reader = read.value();
    const std::optional<qint64> index = reader.optionalInt("compseg_index");
    if (!index)
        return DecodeError{DecodeError::Code::WrongType, "compseg_index", "an integer"};
    const std::optional<simdjson::dom::array> applied = reader.optionalArray("mash_indices_applied");
    if (!applied)
        return DecodeError{DecodeError::Code::WrongType, "mash_indices_applied", "compseg " + std::to_string(*index)};
    SelectedVocalsApplied result;
    result.compsegIndex = *index;
    result.mashIndicesApplied = jsonIntegerElements(*applied);
    // Comparing the optional with true makes an absent flag read as false.
    result.fallbackToDefault = reader.optionalBool("fallback_to_default") == true;
    result.warning = reader.optionalString("warning_message");
    // Trimming serves only this test; a warning with text keeps its surrounding spaces.
    if (result.warning && result.warning->trimmed().isEmpty())
        result.warning.reset();
    return result;
}
