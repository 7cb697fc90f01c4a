/*
 * Fills a snapshot from a table of keys and targets, stopping at the first count that fails.
 * Unlike the roll-up, it has no warming exception, so the three counts are needed each time.
 */
#include "models/library/readiness_snapshot.h"

#include "models/library/readiness_count.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<ReadinessSnapshot, FormatError> ReadinessSnapshot::fromJson(simdjson::dom::object readiness)
{
    ReadinessSnapshot snapshot;
    const std::pair<std::string_view, qint64*> counts[] = {
        {"total", &snapshot.total},
        {"metadata_ready", &snapshot.metadataReady},
        {"mix_ready", &snapshot.mixReady},
    };
    for (const auto& [key, count] : counts) {
        Expected<qint64, FormatError> read = readinessCountOf(readiness, key);
        if (!read)
            return read.error();
        *count = read.value();
    }
    // Read leniently: a wrong type gives none, not an error.
    snapshot.mainReady = JsonObjectReader(readiness).optionalInt("main_ready");
    return snapshot;
}
