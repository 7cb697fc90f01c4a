/*
 * Checks the reply's envelope, then reads the counts of its `readiness` object through a table of
 * key and target pairs. The first count that cannot be read ends the reading with its error. While
 * the engine is warming up, the roll-up may stop after the total.
 */
#include "models/library/readiness_rollup.h"

#include "models/library/readiness_count.h"
#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<ReadinessRollup, FormatError> ReadinessRollup::fromReply(simdjson::dom::element json)
{
    if (!json.is_object())
        return FormatError(QStringLiteral("get_readiness reply is not an object"));
    const JsonObjectReader envelope(json.get_object().value_unsafe());
    if (envelope.optionalString("status") != QStringLiteral("success")) {
        const std::optional<simdjson::dom::element> status = envelope.field("status");
        return FormatError(QStringLiteral("get_readiness reply not success (status=")
                           + (status ? EngineExcerpt::of(*status) : QStringLiteral("null"))
                           + QStringLiteral("); refusing to read a readiness rollup from a non-success envelope"));
    }
    const std::optional<simdjson::dom::object> readiness = envelope.optionalObject("readiness");
    if (!readiness)
        return FormatError(QStringLiteral("get_readiness success reply missing a `readiness` object"));

    ReadinessRollup rollup;
    // A missing or non-bool flag counts as not warming.
    rollup.warming = envelope.optionalBool("warming") == true;
    // Without warming, a missing "mix_ready" is not excused and fails in the loop below.
    rollup.onlyTotal = rollup.warming && !JsonObjectReader(*readiness).contains("mix_ready");
    // "total" must stay first: the loop returns after one entry when only the total is known.
    const std::pair<std::string_view, qint64*> counts[] = {
        {"total", &rollup.total},
        {"metadata_ready", &rollup.metadataReady},
        {"mix_ready", &rollup.mixReady},
        {"lyrics_complete", &rollup.lyricsComplete},
        {"lyrics_pending", &rollup.lyricsPending},
        {"lyrics_failed", &rollup.lyricsFailed},
        {"errored", &rollup.errored},
    };
    for (const auto& [key, count] : counts) {
        Expected<qint64, FormatError> read = readinessCountOf(*readiness, key);
        if (!read)
            return read.error();
        *count = read.value();
        // The other counts keep their 0 and `mainReady` stays empty, so check `onlyTotal` before
        // showing them.
        if (rollup.onlyTotal)
            return rollup;
    }
    // Optional, so a missing or unusable value leaves it empty instead of failing.
    rollup.mainReady = JsonObjectReader(*readiness).optionalInt("main_ready");
    return rollup;
}
