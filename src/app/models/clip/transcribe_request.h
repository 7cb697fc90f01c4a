#pragma once

#include "models/clip/transcribe_status.h"
#include "utils/json_writer.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Clock;

// One lyric transcription of one song, from the host's request to the
// engine's result or failure.
class TranscribeRequest final {
public:
    // A new pending request made now (local time) on `clock`.
    static TranscribeRequest pending(const QString& clipId, const Clock& clock);

    struct Changes {
        std::optional<bool> cacheHit{};
        std::optional<QString> detectedLanguage{};
        std::optional<QString> errorMessage{};
        std::optional<qint64> nLines{};
        std::optional<qint64> nWords{};
        std::optional<QString> progressEventId{};
        std::optional<QString> transcriptPath{};
    };
    // A copy with the given status; each given field replaces its value, the
    // others (and the song and start time) are kept.
    [[nodiscard]] TranscribeRequest copyWith(TranscribeStatus status, const Changes& changes) const;

    [[nodiscard]] const QString& clipId() const { return _clipId; }
    [[nodiscard]] TranscribeStatus status() const { return _status; }
    [[nodiscard]] const QDateTime& startTime() const { return _startTime; }
    [[nodiscard]] const std::optional<QString>& progressEventId() const { return _changes.progressEventId; }
    [[nodiscard]] const std::optional<QString>& transcriptPath() const { return _changes.transcriptPath; }
    [[nodiscard]] std::optional<qint64> nLines() const { return _changes.nLines; }
    [[nodiscard]] std::optional<qint64> nWords() const { return _changes.nWords; }
    [[nodiscard]] const std::optional<QString>& detectedLanguage() const { return _changes.detectedLanguage; }
    [[nodiscard]] std::optional<bool> cacheHit() const { return _changes.cacheHit; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return _changes.errorMessage; }

    [[nodiscard]] OrderedJson toJson() const;

private:
    TranscribeRequest(QString clipId, QDateTime startTime);

    QString _clipId;
    TranscribeStatus _status = TranscribeStatus::pending;
    QDateTime _startTime;
    Changes _changes;
};
