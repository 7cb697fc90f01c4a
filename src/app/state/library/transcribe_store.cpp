/*
 * Tracks one transcription per clip id from pending through computing to completed or error. The
 * outcome comes either with the direct reply or through a progress event, which must carry the
 * progress id recorded for the entry. Entries are replaced as whole values through one method that
 * also notifies, so each stored change reaches the listeners.
 */
#include "state/library/transcribe_store.h"

#include "platform/clock.h"
#include "utils/app_log.h"

namespace {

const QString kTranscribeTag = QStringLiteral("transcribe");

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
    // Hands out a copy, so callers can go on using it while store() replaces the entry in the map.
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
    // Only a running entry blocks a new start; a completed or failed one is replaced by a fresh
    // pending entry, which is how a song is tried again.
    if (const std::optional<TranscribeRequest> entry = requestFor(clipId);
        entry && (entry->status() == TranscribeStatus::pending || entry->status() == TranscribeStatus::computing))
        return;
    store(clipId, TranscribeRequest::pending(clipId, _clock));
}

void TranscribeStore::recordComputingReply(const QString& clipId, const QString& progressEventId)
{
    const std::optional<TranscribeRequest> entry = requestFor(clipId);
    // A reply that comes after the entry has completed or failed must not pull it back to
    // computing.
    if (!entry || entry->status() != TranscribeStatus::pending)
        return;
    TranscribeRequest::Changes changes;
    changes.progressEventId = progressEventId;
    store(clipId, entry->copyWith(TranscribeStatus::computing, changes));
}

void TranscribeStore::recordSyncCompletion(const QString& clipId, const TranscribeOutcome& outcome)
{
    // The status is not checked, so a pending entry can complete without ever having been
    // computing. A song without an entry is ignored.
    if (const std::optional<TranscribeRequest> entry = requestFor(clipId))
        complete(clipId, *entry, outcome);
}

void TranscribeStore::complete(const QString& clipId, const TranscribeRequest& entry, const TranscribeOutcome& outcome)
{
    if (outcome.ok())
        store(clipId, entry.copyWith(TranscribeStatus::completed, outcome.value()));
    else  // left pending, the song would wait for a result that has already come
        recordError(clipId, QStringLiteral("unreadable transcription result: ") + outcome.error());
}

void TranscribeStore::recordError(const QString& clipId, const QString& message)
{
    if (clipId.isEmpty())
        return;
    AppLog::w(kTranscribeTag, QStringLiteral("transcribe failed"), clipId + QStringLiteral(": ") + message);
    TranscribeRequest::Changes changes;
    changes.errorMessage = message;
    const std::optional<TranscribeRequest> entry = requestFor(clipId);
    // An error is recorded even for a song that has no entry yet; the pending entry serves only as
    // the base to copy from.
    const TranscribeRequest base = entry ? *entry : TranscribeRequest::pending(clipId, _clock);
    store(clipId, base.copyWith(TranscribeStatus::error, changes));
}

void TranscribeStore::handleProgressEvent(const SttProgressEvent& event)
{
    const std::optional<QString>& progressId = event.progressEventId;
    const std::optional<QString>& clipId = event.clipId;
    if (!progressId || !clipId)
        return;
    const std::optional<TranscribeRequest> entry = requestFor(*clipId);
    // If a song was started again under another progress id, late events of the earlier run stop
    // here and can't end the new one.
    if (!entry || entry->progressEventId() != progressId)
        return;
    const std::optional<QString>& stage = event.stage;
    if (!stage || *stage == QStringLiteral("started"))
        return;
    if (*stage == QStringLiteral("completed")) {
        if (event.outcome)
            complete(*clipId, *entry, *event.outcome);
        return;
    }
    TranscribeRequest::Changes changes;
    if (*stage == QStringLiteral("error")) {
        const std::optional<QString>& message = event.errorMessage;
        AppLog::w(kTranscribeTag, QStringLiteral("stt_progress error"), *clipId + QStringLiteral(": ") + message.value_or(QString()));
        // A missing or empty message gets a fixed text, so the failure is not shown blank.
        changes.errorMessage = message && !message->isEmpty() ? *message : QStringLiteral("transcribe failed (no message)");
    } else {
        // An unknown stage ends the entry in error instead of leaving the song waiting.
        changes.errorMessage = QStringLiteral("unknown stt_progress stage: ") + *stage;
    }
    store(*clipId, entry->copyWith(TranscribeStatus::error, changes));
}

void TranscribeStore::reset()
{
    if (_entries.empty())
        return;
    // Replies and progress events that come later find no entry and change nothing, but
    // recordError would still create one.
    _entries.clear();
    notifyChanged();
}
