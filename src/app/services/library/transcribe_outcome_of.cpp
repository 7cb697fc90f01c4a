/*
 * Decodes what the engine reports about a transcription: the outcome values and the progress event
 * that may carry them. Texts and the flag are checked strictly, and the first one of a wrong type
 * turns the whole outcome into an error text; the counts are read leniently.
 */
#include "services/library/transcribe_outcome_of.h"

#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"

#include <simdjson.h>

namespace {

QString transcribeTypeOf(simdjson::dom::element value)
{
    // The length is passed along because a string view need not end in a null character.
    const std::string_view type = JsonTypeNames::of(value);
    return QString::fromLatin1(type.data(), qsizetype(type.size()));
}

}  // namespace

TranscribeOutcome transcribeOutcomeOf(simdjson::dom::object outcome)
{
    const JsonObjectReader reader(outcome);
    TranscribeRequest::Changes changes;
    std::optional<QString> error;
    // Does nothing once `error` is set, so the calls below can follow each other unchecked and the
    // first error is kept. A "transcript_path" of 7 gives "transcript_path is not text (got ...)"
    // with the type's name.
    const auto text = [&reader, &error](std::string_view key, std::optional<QString>& field) {
        const std::optional<simdjson::dom::element> value = reader.field(key);
        if (error || !value || value->is_null())
            return;
        if (!value->is_string()) {
            error = QString::fromLatin1(key.data(), qsizetype(key.size())) + QStringLiteral(" is not text (got ")
                    + transcribeTypeOf(*value) + QStringLiteral(")");
            return;
        }
        field = reader.optionalString(key);
    };
    text("transcript_path", changes.transcriptPath);
    text("detected_language", changes.detectedLanguage);
    if (error)
        return *error;
    if (const std::optional<simdjson::dom::element> cacheHit = reader.field("cache_hit"); cacheHit && !cacheHit->is_null()) {
        if (!cacheHit->is_bool())
            return QStringLiteral("cache_hit is not a flag (got ") + transcribeTypeOf(*cacheHit) + QStringLiteral(")");
        changes.cacheHit = cacheHit->get_bool().value_unsafe();
    }
    changes.nLines = reader.optionalInt("n_lines");
    changes.nWords = reader.optionalInt("n_words");
    return changes;
}

SttProgressEvent sttProgressEventOf(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    SttProgressEvent decoded;
    decoded.progressEventId = reader.optionalString("progress_event_id");
    decoded.clipId = reader.optionalString("clip_id");
    decoded.stage = reader.optionalString("stage");
    decoded.errorMessage = reader.optionalString("error_message");
    // The outcome values sit beside the stage in the same object, so the event itself is passed
    // on. A badly typed value ends up as the error inside `outcome`; the event is still returned.
    if (decoded.stage == QStringLiteral("completed"))
        decoded.outcome = transcribeOutcomeOf(event);
    return decoded;
}
