/*
 * Works through a capped list of songs in sequence and counts how each one ended. `start` drives
 * the loop, `runSong` sends one request, and `waitForOutcome` is entered only when the reply
 * announces a rebuild still under way, whose end is then read from the transcribe store.
 * Cancelling is seen between songs, while closing also settles the wait in progress. The
 * coroutines check a guarded pointer after each await, since the controller may be gone by then.
 */
#include "state/library/batch_lyrics_retry_controller.h"

#include "generated/product_copy.h"
#include "platform/scheduled_timer.h"
#include "state/library/transcribe_store.h"
#include "utils/settle_once.h"
#include <QCoroTask>

namespace {

const QString kClosed = QStringLiteral("the batch was closed before this song finished");

}  // namespace

BatchLyricsRetryController::BatchLyricsRetryController(Request request, TranscribeStore& store, Clock& clock,
                                                       QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
    , _store(&store)
    , _clock(clock)
{
}

BatchLyricsRetryController::~BatchLyricsRetryController()
{
    // Lets the waiting coroutine finish now instead of at the timeout.
    if (_pendingWait)
        _pendingWait->settle(kClosed);
}

// Five songs stopped during the third, with one failure among those three, give 3 done of 5, 2
// updated and 1 failed. An empty batch finishes at once and reads as done with 0 updated.
std::optional<QString> BatchLyricsRetryController::summary() const
{
    if (!_isFinished)
        return std::nullopt;
    const qint64 failed = _failedClipIds.size();
    if (_isCancelled)
        return ProductCopy::lyricsBatchStopped(QString::number(_doneCount), QString::number(_batch.size()),
                                               QString::number(_updatedCount), QString::number(failed));
    if (failed == 0)
        return ProductCopy::lyricsBatchDone(_updatedCount);
    return ProductCopy::lyricsBatchPartial(_updatedCount, QString::number(failed));
}

void BatchLyricsRetryController::notify()
{
    if (!_disposed)
        notifyChanged();
}

QCoro::Task<> BatchLyricsRetryController::start(QStringList clipIds)
{
    if (_isRunning)
        co_return;
    QPointer<BatchLyricsRetryController> self(this);
    _batch = clipIds.mid(0, kBatchLimit);
    _doneCount = 0;
    _updatedCount = 0;
    _failedClipIds.clear();
    _lastFailureReason.reset();
    _isCancelled = false;
    _isFinished = false;
    _isRunning = !_batch.isEmpty();
    _currentClipId.reset();
    notify();
    // A local copy, so the loop and its `clipId` references outlive the controller's own list.
    const QStringList batch = _batch;
    for (const QString& clipId : batch) {
        if (!self || self->_isCancelled)
            break;
        self->_currentClipId = clipId;
        self->notify();
        QCoro::Task<> song = self->runSong(clipId);
        co_await std::move(song);
        if (!self)
            co_return;
        // Counts failed songs too, so done equals updated plus failed here.
        ++self->_doneCount;
        self->_currentClipId.reset();
        self->notify();
    }
    if (!self)
        co_return;
    self->_isRunning = false;
    self->_currentClipId.reset();
    self->_isFinished = true;
    self->notify();
}

void BatchLyricsRetryController::cancel()
{
    if (!_isRunning || _isCancelled)
        return;
    _isCancelled = true;
    notify();
}

void BatchLyricsRetryController::dispose()
{
    // Set before the wait is settled, so that a coroutine resumed by it notifies nobody.
    _disposed = true;
    _isCancelled = _isRunning;
    if (_pendingWait)
        _pendingWait->settle(kClosed);
    deleteLater();
}

void BatchLyricsRetryController::fail(const QString& clipId, const QString& reason)
{
    _failedClipIds.append(clipId);
    _lastFailureReason = reason;
}

QCoro::Task<> BatchLyricsRetryController::runSong(QString clipId)
{
    QPointer<BatchLyricsRetryController> self(this);
    if (_store)
        _store->startTranscribe(clipId);
    QCoro::Task<EngineResult<TranscribeReply>> request = _request(clipId);
    const EngineResult<TranscribeReply> reply = co_await std::move(request);
    if (!self)
        co_return;
    if (!reply.ok()) {
        self->fail(clipId, reply.error().detail());
        co_return;
    }
    if (reply->kind == TranscribeReply::Kind::completed) {
        ++self->_updatedCount;
        co_return;
    }
    const std::optional<QString>& progressId = reply->progressEventId;
    if (!progressId || progressId->isEmpty()) {
        self->fail(clipId, QStringLiteral("the host started a rebuild without a progress id"));
        co_return;
    }
    // Recorded before the wait, whose first check already reads the song's entry in the store.
    if (self->_store)
        self->_store->recordComputingReply(clipId, *progressId);
    QCoro::Task<Outcome> waiting = self->waitForOutcome(clipId);
    const Outcome outcome = co_await std::move(waiting);
    if (!self)
        co_return;
    if (outcome)
        self->fail(clipId, *outcome);
    else
        ++self->_updatedCount;
}

QCoro::Task<BatchLyricsRetryController::Outcome> BatchLyricsRetryController::waitForOutcome(QString clipId)
{
    QPointer<BatchLyricsRetryController> self(this);
    auto settled = std::make_shared<SettleOnce<Outcome>>();
    _pendingWait = settled;
    ScheduledTimer timer(_clock);
    // Three sides can settle this object: the timer, the store check and the closing of the
    // controller. The lambdas share its ownership, so a late call still finds it alive.
    timer.start(kPerSongTimeoutMs, [settled] { settled->settle(QStringLiteral("no completion was reported within 20 min")); });
    const QPointer<TranscribeStore> store = _store;
    // A store that is gone counts like a missing entry and fails the song; other statuses settle
    // nothing and the wait goes on.
    const auto check = [settled, store, clipId] {
        const std::optional<TranscribeRequest> entry = store ? store->requestFor(clipId) : std::nullopt;
        if (!entry) {
            settled->settle(QStringLiteral("the rebuild stopped being reported"));
        } else if (entry->status() == TranscribeStatus::completed) {
            settled->settle(std::nullopt);
        } else if (entry->status() == TranscribeStatus::error) {
            settled->settle(entry->errorMessage().value_or(QStringLiteral("no reason given")));
        }
    };
    QMetaObject::Connection listening;
    if (store)
        listening = QObject::connect(store.data(), &ChangeNotifier::changed, store.data(), check);
    // Checked once after connecting, since the entry may have ended already and no further change
    // might then arrive.
    check();
    const Outcome outcome = co_await settled->wait();
    QObject::disconnect(listening);
    timer.stop();
    // Clears only the wait that this call registered itself.
    if (self && self->_pendingWait == settled)
        self->_pendingWait.reset();
    co_return outcome;
}
