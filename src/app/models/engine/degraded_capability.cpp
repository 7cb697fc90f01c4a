/*
 * Turns one entry of the engine's degraded list into a record, and a record into text. An entry
 * needs a non-empty capability name to be used; the module and error have defaults.
 */
#include "models/engine/degraded_capability.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

DegradedCapability DegradedCapability::fromJson(simdjson::dom::element entry)
{
    simdjson::dom::object object;
    if (entry.get_object().get(object) == simdjson::SUCCESS) {
        const JsonObjectReader reader(object);
        const std::optional<QString> capability = reader.optionalString("capability");
        // An object without a usable name falls through to the same fallback as a non-object:
        // {"module": "x"} becomes "unknown", with an excerpt of the entry in its error.
        if (capability && !capability->isEmpty())
            return {*capability, reader.optionalString("module").value_or(QString()),
                    reader.optionalString("error").value_or(QStringLiteral("no error text reported"))};
    }
    return {QStringLiteral("unknown"), QString(),
            QStringLiteral("malformed degraded_capabilities entry: ") + EngineExcerpt::of(entry)};
}

QString DegradedCapability::toString() const
{
    return QStringLiteral("DegradedCapability(") + EngineExcerpt::of(capability) + QStringLiteral(" via ")
        + EngineExcerpt::of(module) + QStringLiteral(": ") + EngineExcerpt::of(error) + QStringLiteral(")");
}
