/*
 * Reads the preparation manifest leniently: each key is looked up independently, and an unusable
 * value leaves its member empty without stopping the rest. Some keys also carry meaning by being
 * present, so these are tested with `contains` before their value is read. The two helpers turn a
 * text key into the nested optionals of the halt and skip members.
 */
#include "models/library/processing_manifest.h"

#include "utils/engine_excerpt.h"
#include "utils/json_element_of.h"
#include "utils/json_object_reader.h"
#include "utils/ordered_json_of.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// A present key's value as a kept text: non-blank text as it is, else none.
std::optional<QString> nonBlankText(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<QString> text = reader.optionalString(key);
    // The trimmed copy is used for the test alone; the text returned keeps its outer spaces.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

// Keeps "key absent" apart from "key present without usable text": no key gives an empty outer
// optional, while a null or blank value gives a set outer optional holding none.
std::optional<std::optional<QString>> presentText(const JsonObjectReader& reader, std::string_view key)
{
    if (!reader.contains(key))
        return std::nullopt;
    return nonBlankText(reader, key);
}

}  // namespace

ProcessingManifest ProcessingManifest::fromJson(simdjson::dom::object json)
{
    const JsonObjectReader reader(json);
    ProcessingManifest manifest;
    manifest.pending = reader.optionalInt("pending");
    manifest.inProgress = reader.optionalInt("in_progress");
    manifest.done = reader.optionalInt("done");
    manifest.failed = reader.optionalInt("failed");
    manifest.etaSeconds = reader.optionalNumber("eta_seconds");
    manifest.live = reader.optionalBool("live");
    manifest.userStopped = reader.optionalBool("user_stopped");
    if (const std::optional<simdjson::dom::object> calibration = reader.optionalObject("eta_calibration"))
        manifest.etaCalibration = JsonValue(orderedJsonOf(jsonElementOf(*calibration)));
    manifest.halted = presentText(reader, "halted");
    manifest.haltReason = presentText(reader, "halt_reason");
    manifest.skipped = presentText(reader, "skipped");
    if (reader.contains("not_before")) {
        const std::optional<simdjson::dom::object> notBefore = reader.optionalObject("not_before");
        // A value that is not an object, or a missing "reason", gives false rather than none,
        // because the key was sent.
        manifest.notBeforeGaveUp = notBefore && JsonObjectReader(*notBefore).optionalString("reason") == QStringLiteral("gave_up");
    }
    if (reader.contains("gave_up")) {
        const std::optional<qint64> gaveUp = reader.optionalInt("gave_up");
        // A value of 3 sets `gaveUp` to 3; -1 or a text leaves it empty and fills `invalidGaveUp`,
        // so at most one of the two is set.
        if (gaveUp && *gaveUp >= 0) {
            manifest.gaveUp = gaveUp;
        } else {
            const std::optional<simdjson::dom::element> value = reader.field("gave_up");
            manifest.invalidGaveUp = value ? EngineExcerpt::of(*value) : QStringLiteral("null");
        }
    }
    // One missing key drops the phase, but a present key of the wrong type just leaves that part
    // of the phase empty.
    if (reader.contains("phase") && reader.contains("phase_index") && reader.contains("phase_total"))
        manifest.phase = Phase{nonBlankText(reader, "phase"), reader.optionalInt("phase_index"), reader.optionalInt("phase_total")};
    return manifest;
}
