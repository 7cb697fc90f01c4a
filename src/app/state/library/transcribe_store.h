#pragma once

#include "models/clip/stt_progress_event.h"
#include "models/clip/transcribe_outcome.h"
#include "models/clip/transcribe_request.h"
#include "state/change_notifier.h"

#include <QString>

#include <map>
#include <optional>

class Clock;

// The lyric rebuilds of songs, one entry per song, from the host's request
// through the engine's progress pushes to the outcome. A completion whose
// values have the wrong type ends the entry in error.
class TranscribeStore final : public ChangeNotifier {
    Q_OBJECT

public:
    explicit TranscribeStore(Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] std::optional<TranscribeRequest> requestFor(const QString& clipId) const;

    // A fresh pending entry, unless one is pending or computing already.
    void startTranscribe(const QString& clipId);
    // A pending entry becomes computing under the engine's progress id.
    void recordComputingReply(const QString& clipId, const QString& progressEventId);
    // An existing entry becomes completed with the reply's outcome values.
    void recordSyncCompletion(const QString& clipId, const TranscribeOutcome& outcome);
    void recordError(const QString& clipId, const QString& message);
    // An "stt_progress" push; pushes of another rebuild change nothing.
    void handleProgressEvent(const SttProgressEvent& event);
    void reset();

private:
    void complete(const QString& clipId, const TranscribeRequest& entry, const TranscribeOutcome& outcome);
    void store(const QString& clipId, TranscribeRequest entry);

    Clock& _clock;
    std::map<QString, TranscribeRequest> _entries;
};
