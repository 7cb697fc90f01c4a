/*
 * Reads a progress push by handing the object to the manifest reader and then picking out the
 * per-song members from the same object. Unusable values leave their members empty. A "phase"
 * stage additionally fills the envelope and a text copy of it for the log.
 */
#include "models/library/processing_progress.h"

#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

QString progressMemberText(const JsonObjectReader& reader, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = reader.field(key);
    return value ? EngineExcerpt::of(*value) : QStringLiteral("null");
}

}  // namespace

ProcessingProgress ProcessingProgress::fromJson(simdjson::dom::object json)
{
    const JsonObjectReader reader(json);
    ProcessingProgress progress;
    progress.manifest = ProcessingManifest::fromJson(json);
    progress.faultGaveUp = reader.optionalString("fault_kind") == QStringLiteral("gave_up");
    if (std::optional<QString> clipId = reader.optionalString("clip_id"); clipId && !clipId->isEmpty())
        progress.clipId = std::move(clipId);
    progress.stage = reader.optionalString("stage");
    // Presence alone counts, so a null "halted" still sets this.
    progress.namesHalt = reader.contains("halted");
    if (std::optional<QString> fault = reader.optionalString("fault"); fault && !fault->isEmpty())
        progress.fault = std::move(fault);
    // Trimming serves the test only, so the stored remedy keeps its spacing.
    if (std::optional<QString> remedy = reader.optionalString("remedy"); remedy && !remedy->trimmed().isEmpty())
        progress.remedy = std::move(remedy);
    if (progress.stage == QStringLiteral("phase")) {
        std::optional<QString> phase = reader.optionalString("phase");
        if (phase && phase->trimmed().isEmpty())
            phase.reset();
        // These keys are "index" and "of", distinct from the manifest's "phase_index" and
        // "phase_total".
        progress.envelope = ProcessingManifest::Phase{std::move(phase), reader.optionalInt("index"), reader.optionalInt("of")};
        // Built from the raw values, so an "index" sent as text shows in the log although
        // `envelope.index` is empty.
        progress.envelopeText = QStringLiteral("{\"phase\": ") + progressMemberText(reader, "phase")
                                + QStringLiteral(", \"index\": ") + progressMemberText(reader, "index")
                                + QStringLiteral(", \"of\": ") + progressMemberText(reader, "of") + QStringLiteral("}");
    }
    return progress;
}
