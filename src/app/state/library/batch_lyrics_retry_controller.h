#pragma once

#include "models/clip/transcribe_reply.h"
#include "state/change_notifier.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class TranscribeStore;
template <typename T>
class SettleOnce;

// Rebuilds the lyrics of a list of songs one at a time, waiting for each
// song's outcome in `TranscribeStore` before it starts the next.
class BatchLyricsRetryController final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr int kBatchLimit = 50;
    static constexpr qint64 kPerSongTimeoutMs = 1'200'000;

    // Asks the engine to rebuild one song's lyrics; a failure's detail is
    // why the song failed.
    using Request = std::function<QCoro::Task<EngineResult<TranscribeReply>>(QString clipId)>;

    BatchLyricsRetryController(Request request, TranscribeStore& store, Clock& clock, QObject* parent = nullptr);
    ~BatchLyricsRetryController() override;

    [[nodiscard]] const QStringList& batch() const { return _batch; }
    [[nodiscard]] int doneCount() const { return _doneCount; }
    [[nodiscard]] int updatedCount() const { return _updatedCount; }
    [[nodiscard]] const QStringList& failedClipIds() const { return _failedClipIds; }
    [[nodiscard]] const std::optional<QString>& lastFailureReason() const { return _lastFailureReason; }
    [[nodiscard]] const std::optional<QString>& currentClipId() const { return _currentClipId; }
    [[nodiscard]] bool isRunning() const { return _isRunning; }
    [[nodiscard]] bool isCancelled() const { return _isCancelled; }
    [[nodiscard]] bool isFinished() const { return _isFinished; }
    [[nodiscard]] std::optional<QString> summary() const;

    // Runs the first `kBatchLimit` songs; does nothing while a run is going.
    QCoro::Task<void> start(QStringList clipIds);
    // No further song starts; the song under way runs to its outcome.
    void cancel();
    // Silences the controller and ends the wait on the current song.
    void dispose();

private:
    using Outcome = std::optional<QString>;  // none: rebuilt; else why it failed

    QCoro::Task<void> runSong(QString clipId);
    QCoro::Task<Outcome> waitForOutcome(QString clipId);
    void fail(const QString& clipId, const QString& reason);
    void notify();

    Request _request;
    QPointer<TranscribeStore> _store;
    Clock& _clock;
    QStringList _batch;
    int _doneCount = 0;
    int _updatedCount = 0;
    QStringList _failedClipIds;
    std::optional<QString> _lastFailureReason;
    std::optional<QString> _currentClipId;
    bool _isRunning = false;
    bool _isCancelled = false;
    bool _isFinished = false;
    bool _disposed = false;
    std::shared_ptr<SettleOnce<Outcome>> _pendingWait;
};
