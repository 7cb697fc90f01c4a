/*
 * Decodes one crash report by passing each key that is present through a type-checking reader,
 * then asking once at the end whether a check failed.
 */
#include "models/engine/crash_report.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<CrashReport, DecodeError> CrashReport::fromWire(simdjson::dom::element value)
{
    auto object = JsonObjectReader::of(value);
    if (!object)
        return object.error();
    JsonObjectReader& reader = *object;
    QString path;
    if (reader.has("path"))
        path = reader.requiredString("path");
    if (reader.has("worker"))
        (void)reader.requiredString("worker");
    if (reader.has("returncode"))
        (void)reader.requiredNumber("returncode");
    // The reader remembers a failed check, so a wrong type in one of the three keys ends here and
    // the path read so far is dropped.
    if (reader.failed())
        return reader.error();
    return CrashReport(std::move(path));
}
