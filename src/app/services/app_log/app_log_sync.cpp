/*
 * Sends log records from session files to a service in numbered batches, one batch at a time.
 * Timers, error records, application state changes and quitting all end in startFlush(), which
 * runs flush() as a detached coroutine. flush() takes the kept batch or has buildBatch() ask the
 * sinks in turn; each file is scanned on the background pool from its stored cursor. A batch stays
 * in _pending until its reply acknowledges it, and only then do the cursor and the sequence number
 * move. After a co_await the coroutines check a QPointer before touching members, since the object
 * may have been destroyed while they waited.
 */
#include "services/app_log/app_log_sync.h"

#include "platform/background_pool.h"
#include "platform/debug_console.h"
#include "services/app_log/app_log_sink.h"
#include "services/app_log/session_file_scan.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/utc_timestamp.h"

#include <QCoroFuture>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrentRun>

#include <stdexcept>
#include <nlohmann/json.hpp>

namespace {

const QString kPrefix = QStringLiteral("AppLogSync: ");

OrderedJson requestFor(const AppLogPendingBatch& batch)
{
    OrderedJson request = OrderedJson::object();
    request["session_id"] = batch.header->value("session_id", OrderedJson());
    request["header"] = *batch.header;
    request["records"] = *batch.records;
    request["seq"] = batch.seq;
    return request;
}

// A reply counts only when it names this very batch: for seq 7, a reply with "ok" and acked_seq 6
// is refused. A missing field reads as null and matches neither value. The object check comes
// first because value() throws on other JSON types.
bool acknowledges(const OrderedJson& reply, qint64 seq)
{
    return reply.is_object() && reply.value("status", OrderedJson()) == "ok"
           && reply.value("acked_seq", OrderedJson()) == seq;
}

}  // namespace

AppLogSync::AppLogSync(SendFunction send, Clock& clock, SinkSource sinks, QObject* parent)
    : QObject(parent)
    , _send(std::move(send))
    , _clock(clock)
    , _sinks(sinks ? std::move(sinks) : SinkSource(&AppLog::pendingSinks))
    , _flushTimer(clock)
    , _errorTimer(clock)
{
    installErrorHook();
}

void AppLogSync::installErrorHook()
{
    // The log keeps the hook and may call it after this object is gone, hence the QPointer instead
    // of a bare this.
    AppLog::setErrorHook([self = QPointer<AppLogSync>(this)] {
        if (self)
            self->onErrorRecorded();
    });
}

void AppLogSync::start()
{
    _started = true;
    // The log holds a single hook, so starting takes it back if another instance was constructed
    // in between.
    installErrorHook();
    _flushTimer.startRepeating(kFlushIntervalMs, [this] { startFlush(false); });
    // A repeated start() must not connect again, or each state change would be handled twice.
    if (_lifecycleAttached)
        return;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) {
        DebugConsole::print(kPrefix + QStringLiteral("lifecycle observer unavailable (no graphical application)"));
        return;
    }
    connect(application, &QGuiApplication::applicationStateChanged, this, &AppLogSync::didChangeAppLifecycleState);
    _lifecycleAttached = true;
}

void AppLogSync::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
        pause();
}

void AppLogSync::pause()
{
    startFlush(true);
}

void AppLogSync::flushBeforeQuit(qint64 maxWaitMs)
{
    // Both waits share this one deadline: with 5000 ms allowed and 3200 ms spent on the flush in
    // flight, 1800 ms remain for the second.
    const qint64 deadlineUs = _clock.monotonicUs() + maxWaitMs * 1000;
    // A flush in flight took only what was written when it began.
    if (!waitForFlush(deadlineUs))
        return;
    startFlush(true);
    waitForFlush(deadlineUs);
}

bool AppLogSync::waitForFlush(qint64 deadlineUs)
{
    if (!_flushInFlight)
        return true;
    const qint64 leftUs = deadlineUs - _clock.monotonicUs();
    if (leftUs <= 0)
        return false;
    QEventLoop loop;
    bool timedOut = false;
    ScheduledTimer deadline(_clock);
    // Rounds up to whole milliseconds, so 1500 µs left gives 2 ms and 1 µs gives 1 ms instead of
    // 0.
    deadline.start((leftUs + 999) / 1000, [&] {
        timedOut = true;
        loop.quit();
    });
    connect(this, &AppLogSync::flushEnded, &loop, &QEventLoop::quit);
    if (_flushInFlight)
        loop.exec();
    return !timedOut && !_flushInFlight;
}

void AppLogSync::onErrorRecorded()
{
    // Errors within the delay ride the flush the first one scheduled.
    if (_started && !_errorTimer.isActive())
        _errorTimer.start(kErrorFlushDelayMs, [this] { startFlush(false); });
}

void AppLogSync::startFlush(bool force)
{
    startDetached(flush(force), QStringLiteral("log-sync"), QStringLiteral("a log flush"));
}

QCoro::Task<> AppLogSync::flush(bool force)
{
    // A request made while a flush runs is dropped, not queued; `force` lifts only the need for
    // start(). Whatever the running flush misses waits for a later one.
    if ((!_started && !force) || _flushInFlight)
        co_return;
    QPointer<AppLogSync> self(this);
    _flushInFlight = true;
    for (int sent = 0; sent < kMaxBatchesPerFlush; ++sent) {
        try {
            std::optional<AppLogPendingBatch> batch = _pending;
            if (!batch) {
                QCoro::Task<std::optional<AppLogPendingBatch>> building = buildBatch();
                batch = co_await building;
                if (!self)
                    co_return;
            }
            if (!batch)
                break;
            // Kept before sending, so that a throw or a refused reply leaves the batch here for
            // the next flush to pick up first.
            _pending = batch;
            QCoro::Task<OrderedJson> sending = _send(requestFor(*batch));
            const OrderedJson reply = co_await sending;
            if (!self)
                co_return;
            // Throwing puts a refused reply on the same path as a failed send: the catch below
            // prints it and ends this flush.
            if (!acknowledges(reply, batch->seq))
                throw std::runtime_error("the reply did not acknowledge the batch");
            _cursors.insert(batch->fileName, batch->endOffset);
            _nextSeq = batch->seq + 1;
            _pending.reset();
            // With a single sink, `more` tells whether another round is worthwhile. With several,
            // an emptied file says nothing about the next one, so the loop goes on until
            // buildBatch() finds nothing or the batch limit is reached.
            if (!batch->more && _sinks().size() <= 1)
                break;
        } catch (const std::exception& error) {
            DebugConsole::print(kPrefix + QStringLiteral("batch seq=%1 not shipped (%2) — retrying next tick")
                                              .arg(_pending ? _pending->seq : _nextSeq)
                                              .arg(QString::fromUtf8(error.what())));
            break;
        }
    }
    // Cleared before the signal, because waitForFlush() reads the flag once the signal has stopped
    // its loop.
    _flushInFlight = false;
    emit flushEnded();
}

// Returns the first batch found in sink order; a sink with nothing to send or an unreadable file
// is passed over.
QCoro::Task<std::optional<AppLogPendingBatch>> AppLogSync::buildBatch()
{
    QPointer<AppLogSync> self(this);
    for (const std::shared_ptr<AppLogSink>& sink : _sinks()) {
        QCoro::Task<std::optional<AppLogPendingBatch>> reading = batchFromSink(sink);
        std::optional<AppLogPendingBatch> batch = co_await reading;
        if (!self || batch)
            co_return batch;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<AppLogPendingBatch>> AppLogSync::batchFromSink(std::shared_ptr<AppLogSink> sink)
{
    QPointer<AppLogSync> self(this);
    QFuture<void> written = sink->queueTail();  // records queued before now are on disk
    co_await written;
    if (!self)
        co_return std::nullopt;
    const std::optional<QString> path = sink->liveSessionFile();
    if (!path)
        co_return std::nullopt;
    const QString fileName = sink->fileName();
    const qint64 cursor = _cursors.value(fileName, 0);
    const std::optional<QString> storedMark =
        _marks.contains(fileName) ? std::optional<QString>(_marks.value(fileName)) : std::nullopt;
    QFuture<SessionFileScan> scanning
        = QtConcurrent::run(BackgroundPool::instance(), &SessionFileScan::read, *path, fileName, cursor, storedMark,
                            SessionBatchLimits{kMaxBatchRecords, kMaxBatchBytes});
    const SessionFileScan scan = co_await scanning;
    if (!self)
        co_return std::nullopt;

    for (const QString& notice : scan.notices)
        DebugConsole::print(notice);
    // Applied before the error check, so the cursor of the replaced file is not used again even
    // when this scan yields no batch.
    if (scan.rolledOver)
        _cursors.insert(fileName, 0);
    if (scan.mark)
        _marks.insert(fileName, *scan.mark);
    if (scan.error) {
        DebugConsole::print(kPrefix + QStringLiteral("could not read the session file %1: %2").arg(fileName, *scan.error));
        co_return std::nullopt;
    }
    // With no records there is nothing to acknowledge, so this is the one case where the cursor
    // advances without a reply.
    if (scan.records->empty()) {
        // Only header rows, blank or skipped lines: step past them for good.
        if (scan.consumedBytes > 0)
            _cursors.insert(fileName, scan.startOffset + scan.consumedBytes);
        co_return std::nullopt;
    }
    // The time goes into a copy of the sink's header. A batch that is sent again keeps the stamp
    // it was built with.
    OrderedJson header = sink->header().toJson();
    header["ts"] = JsonWriter::utf8(UtcTimestamp::format(_clock.wallUs()));
    // _nextSeq is only read here; flush() advances it. The end offset becomes the cursor on
    // acknowledgement: a scan from 4096 that consumed 1000 bytes gives 5096.
    co_return AppLogPendingBatch{_nextSeq, std::move(header), scan.records, fileName,
                                 scan.startOffset + scan.consumedBytes, scan.more};
}
