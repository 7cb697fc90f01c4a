#pragma once

#include "platform/clock.h"
#include "platform/scheduled_timer.h"
#include "services/app_log/app_log_pending_batch.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppLogSink;

// Ships the records of this launch's session files to the log service in
// acknowledged batches: every 60 s, 3 s after an error record, and at once
// when the application is hidden. Each file is read from a byte cursor that
// moves past a batch only when the batch is acknowledged; a batch that fails
// is sent again, unchanged and under the same sequence number, by the next
// flush. Files of earlier accounts of this launch are emptied before the live one.
class AppLogSync final : public QObject {
    Q_OBJECT

public:
    // Takes {session_id, header, records, seq}; answers {status: "ok", acked_seq: seq} or fails.
    using SendFunction = std::function<QCoro::Task<OrderedJson>(OrderedJson request)>;
    // The sinks whose files are offered: earlier accounts' oldest first, then the live one.
    using SinkSource = std::function<std::vector<std::shared_ptr<AppLogSink>>()>;

    static constexpr qint64 kFlushIntervalMs = 60000;
    static constexpr qint64 kErrorFlushDelayMs = 3000;
    static constexpr int kMaxBatchRecords = 500;
    static constexpr qint64 kMaxBatchBytes = 262144;  // 256 KiB
    static constexpr int kMaxBatchesPerFlush = 8;
    static constexpr qint64 kQuitFlushWaitMs = 5000;

    // Installs the error hook of the application log; `sinks` defaults to the log's pending sinks.
    explicit AppLogSync(SendFunction send, Clock& clock = Clock::system(), SinkSource sinks = {},
                        QObject* parent = nullptr);

    // Starts the periodic flush and follows the application's state.
    void start();
    // A hidden or suspended application flushes at once, started or not.
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    // The application was put out of sight (its window hidden or minimised): flush at once.
    void pause();
    // At quit: lets a flush in flight end, then flushes what is left, running
    // the event loop for at most `maxWaitMs` in all.
    void flushBeforeQuit(qint64 maxWaitMs = kQuitFlushWaitMs);

    [[nodiscard]] bool isFlushing() const { return _flushInFlight; }

signals:
    void flushEnded();

private:
    // Runs the event loop until the flush in flight ends; false when the deadline passed first.
    bool waitForFlush(qint64 deadlineUs);

    void installErrorHook();
    void onErrorRecorded();
    void startFlush(bool force);
    QCoro::Task<void> flush(bool force);
    QCoro::Task<std::optional<AppLogPendingBatch>> buildBatch();
    QCoro::Task<std::optional<AppLogPendingBatch>> batchFromSink(std::shared_ptr<AppLogSink> sink);

    const SendFunction _send;
    Clock& _clock;
    const SinkSource _sinks;
    QHash<QString, qint64> _cursors;   // session file name → first byte not acknowledged
    QHash<QString, QString> _marks;    // session file name → its first line as last read
    qint64 _nextSeq = 1;
    std::optional<AppLogPendingBatch> _pending;
    bool _started = false;
    bool _lifecycleAttached = false;
    bool _flushInFlight = false;
    ScheduledTimer _flushTimer;
    ScheduledTimer _errorTimer;
};
