/*
 * Decodes a progress push through the reader's optional getters, so once the value is known to be
 * an object, nothing here returns an error. CompsegAlternative does the decoding of alternatives,
 * both from the push itself and from the entries of the sorted list.
 */
#include "models/mix/regenerate_progress.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<RegenerateProgress, DecodeError> RegenerateProgress::fromJson(simdjson::dom::element json)
{
    Expected<JsonObjectReader, DecodeError> read = JsonObjectReader::of(json);
    if (!read)
        return read.error();
    const JsonObjectReader& reader = read.value();
    RegenerateProgress progress;
    progress.progressEventId = reader.optionalString("progress_event_id");
    progress.stage = reader.optionalString("stage");
    // `stage` has to be read before this test; with another stage, or none, `alternative` stays
    // unset.
    if (progress.stage == QStringLiteral("alternative_ready"))
        progress.alternative = CompsegAlternative::fromJson(json);
    if (const std::optional<simdjson::dom::array> sorted = reader.optionalArray("alternatives_sorted")) {
        QList<CompsegAlternative> alternatives;
        for (simdjson::dom::element item : *sorted) {
            if (std::optional<CompsegAlternative> alternative = CompsegAlternative::fromJson(item))
                alternatives.append(*std::move(alternative));
        }
        // Assigned even when no entry was readable, so an empty list means the key held an array
        // and no value means it did not.
        progress.alternativesSorted = std::move(alternatives);
    }
    progress.seedVariationPerturbed = reader.optionalBool("seed_variation_perturbed");
    progress.errorMessage = reader.optionalString("error_message");
    return progress;
}
