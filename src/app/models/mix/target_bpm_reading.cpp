/*
 * Reads the target tempo in a lenient and a strict way that share one fallback for a missing mode.
 * They differ in what a wrong type does: one ignores it, the other fails.
 */
#include "models/mix/target_bpm_reading.h"

#include "utils/json_object_reader.h"
#include "utils/real_text.h"

#include <simdjson.h>

TargetBpmReading TargetBpmReading::fromResponse(simdjson::dom::element reply)
{
    TargetBpmReading reading;
    std::optional<QString> mode;
    // A reply that is no object skips this block and ends as "auto" without a tempo.
    if (reply.is_object()) {
        const JsonObjectReader reader(reply.get_object().value_unsafe());
        reading.bpm = reader.optionalNumber("target_bpm");
        mode = reader.optionalString("mode");
    }
    // A given mode wins even over a tempo: "auto" with 124 stays "auto" and keeps the 124, while
    // 124 alone gives "fixed".
    reading.mode = mode.value_or(reading.bpm ? QStringLiteral("fixed") : QStringLiteral("auto"));
    return reading;
}

Expected<TargetBpmReading, DecodeError> TargetBpmReading::fromJson(simdjson::dom::element reply)
{
    auto opened = JsonObjectReader::of(reply);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    TargetBpmReading reading;
    reading.bpm = reader.strictOptionalNumber("target_bpm");
    const std::optional<QString> mode = reader.nullableString("mode");
    // Must precede the fallback, which would otherwise present a badly typed tempo as "auto".
    if (reader.failed())
        return reader.error();
    reading.mode = mode.value_or(reading.bpm ? QStringLiteral("fixed") : QStringLiteral("auto"));
    return reading;
}

QString TargetBpmReading::toString() const
{
    return QStringLiteral("TargetBpmReading(mode: %1, bpm: %2)")
        .arg(mode, bpm ? realText(*bpm) : QStringLiteral("null"));
}
