/*
 * Builds an audio health report from the engine's reply, starting from the defaults and changing a
 * field only when its value can be read. Nested objects are looked up separately, so a missing or
 * malformed one affects only the field it feeds.
 */
#include "models/engine/audio_health.h"

#include <simdjson.h>

namespace {

bool exactlyTrue(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::element value;
    // The type test has to come first, because value_unsafe does not check for an error. The
    // number 1 or the text "true" counts as false.
    if (object.at_key(key).get(value) != simdjson::SUCCESS || !value.is_bool())
        return false;
    return value.get_bool().value_unsafe();
}

std::optional<simdjson::dom::object> objectAt(simdjson::dom::object object, std::string_view key)
{
    simdjson::dom::object nested;
    // Fails alike for a missing key and for a value that is not an object.
    if (object.at_key(key).get(nested) != simdjson::SUCCESS)
        return std::nullopt;
    return nested;
}

}  // namespace

AudioHealth AudioHealth::fromWire(simdjson::dom::object health)
{
    AudioHealth report;
    report.outputDegraded = exactlyTrue(health, "audio_output_degraded");
    report.streamOpen = exactlyTrue(health, "stream_open");
    if (const std::optional<simdjson::dom::object> recovery = objectAt(health, "stream_recovery")) {
        simdjson::dom::element failures;
        if (recovery->at_key("consecutive_failures").get(failures) == simdjson::SUCCESS && failures.is_number()) {
            double count = 0;
            // simdjson stores a number in one of three forms, and each must be read with its own
            // getter: 2.0 is a double, 2 a signed integer, and values above the signed range are
            // unsigned.
            if (failures.is_double())
                count = failures.get_double().value_unsafe();
            else if (failures.is_int64())
                count = double(failures.get_int64().value_unsafe());
            else
                count = double(failures.get_uint64().value_unsafe());
            // A count of 0 or below is not recovering; 1 or even 0.5 is.
            report.recovering = count > 0;
        }
    }
    if (const std::optional<simdjson::dom::object> config = objectAt(health, "stream_config")) {
        std::string_view name;
        // The view points into memory the parser owns, so the name is copied into a QString. An
        // empty name is kept as empty text, not none.
        if (config->at_key("device_name").get(name) == simdjson::SUCCESS)
            report.deviceName = QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return report;
}
