#include "state/library/transcribe_store.h"

#include "platform/clock.h"
#include "utils/app_log.h"
#include "utils/format_error.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include <simdjson.h>

namespace {

const QString kTranscribeTag = QStringLiteral("transcribe");

QString typeOf(simdjson::dom::element value)
{
    const std::string_view type = JsonTypeNames::of(value);
    return QString::fromLatin1(type.data(), qsizetype(type.size()));
}

// The outcome values of a completion; a value of the wrong type throws `FormatError`.
TranscribeRequest::Changes outcomeOf(simdjson::dom::object outcome)
{
    const JsonObjectReader reader(outcome);
    TranscribeRequest::Changes changes;
    const auto text = [&reader](std::string_view key, std::optional<QString>& field) {
        const std::optional<simdjson::dom::element> value = reader.field(key);
        if (!value || value->is_null())
            return;
        if (!value->is_string())
            throw FormatError(QString::fromLatin1(key.data(), qsizetype(key.size())) + QStringLiteral(" is not text (got ")
                              + typeOf(*value) + QStringLiteral(")"));
        field = reader.optionalString(key);
    };
    text("transcript_path", changes.transcriptPath);
    text("detected_language", changes.detectedLanguage);
    if (const std::optional<simdjson::dom::element> cacheHit = reader.field("cache_hit"); cacheHit && !cacheHit->is_null()) {
        if (!cacheHit->is_bool())
            throw FormatError(QStringLiteral("cache_hit is not a flag (got ") + typeOf(*cacheHit) + QStringLiteral(")"));
        changes.cacheHit = cacheHit->get_bool().value_unsafe();
    }
    changes.nLines = reader.optionalInt("n_lines");
    changes.nWords = reader.optionalInt("n_words");
    return changes;
}

}  // namespace

TranscribeStore::TranscribeStore(Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _clock(clock)
{
}

std::optional<TranscribeRequest> TranscribeStore::requestFor(const QString& clipId) const
{
    const auto found = _entries.find(clipId);
    if (found == _entries.end())
        return std::nullopt;
    return found->second;
}

void TranscribeStore::store(const QString& clipId, TranscribeRequest entry)
{
    _entries.insert_or_assign(clipId, std::move(entry));
    notifyChanged();
}

void TranscribeStore::startTranscribe(const QString& clipId)
{
    if (clipId.isEmpty())
        return;
    if (const std::optional<TranscribeRequest> entry = requestFor(clipId);
        entry && (entry->status() == TranscribeStatus::pending || entry->status() == TranscribeStatus::computing))
        return;
    store(clipId, TranscribeRequest::pending(clipId, _clock));
}

void TranscribeStore::recordComputingReply(const QString& clipId, const QString& progressEventId)
{
    const std::optional<TranscribeRequest> entry = requestFor(clipId);
    if (!entry || entry->status() != TranscribeStatus::pending)
        return;
    TranscribeRequest::Changes changes;
    changes.progressEventId = progressEventId;
    store(clipId, entry->copyWith(TranscribeStatus::computing, changes));
}

void TranscribeStore::recordSyncCompletion(const QString& clipId, simdjson::dom::object reply)
{
    if (const std::optional<TranscribeRequest> entry = requestFor(clipId))
        complete(clipId, *entry, reply);
}

void TranscribeStore::complete(const QString& clipId, const TranscribeRequest& entry, simdjson::dom::object outcome)
{
    try {
        store(clipId, entry.copyWith(TranscribeStatus::completed, outcomeOf(outcome)));
    } catch (const FormatError& error) {
        // Left pending, the song would wait for a result that has already come.
        recordError(clipId, QStringLiteral("unreadable transcription result: ") + error.message());
    }
}

void TranscribeStore::recordError(const QString& clipId, const QString& message)
{
    if (clipId.isEmpty())
        return;
    AppLog::w(kTranscribeTag, QStringLiteral("transcribe failed"), clipId + QStringLiteral(": ") + message);
    TranscribeRequest::Changes changes;
    changes.errorMessage = message;
    const std::optional<TranscribeRequest> entry = requestFor(clipId);
    const TranscribeRequest base = entry ? *entry : TranscribeRequest::pending(clipId, _clock);
    store(clipId, base.copyWith(TranscribeStatus::error, changes));
}

void TranscribeStore::handleProgressEvent(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    const std::optional<QString> progressId = reader.optionalString("progress_event_id");
    const std::optional<QString> clipId = reader.optionalString("clip_id");
    if (!progressId || !clipId)
        return;
    const std::optional<TranscribeRequest> entry = requestFor(*clipId);
    if (!entry || entry->progressEventId() != progressId)
        return;
    const std::optional<QString> stage = reader.optionalString("stage");
    if (!stage || *stage == QStringLiteral("started"))
        return;
    if (*stage == QStringLiteral("completed")) {
        complete(*clipId, *entry, event);
        return;
    }
    TranscribeRequest::Changes changes;
    if (*stage == QStringLiteral("error")) {
        const std::optional<QString> message = reader.optionalString("error_message");
        AppLog::w(kTranscribeTag, QStringLiteral("stt_progress error"), *clipId + QStringLiteral(": ") + message.value_or(QString()));
        changes.errorMessage = message && !message->isEmpty() ? *message : QStringLiteral("transcribe failed (no message)");
    } else {
        changes.errorMessage = QStringLiteral("unknown stt_progress stage: ") + *stage;
    }
    store(*clipId, entry->copyWith(TranscribeStatus::error, changes));
}

void TranscribeStore::reset()
{
    if (_entries.empty())
        return;
    _entries.clear();
    notifyChanged();
}
