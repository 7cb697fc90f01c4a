#pragma once

#include "platform/serial_work_queue.h"
#include "services/app_log/app_log_session_header.h"

#include <QFuture>
#include <QString>

#include <optional>

class Clock;

// The file of one log session: a header row, then one JSON line per record,
// rolled over once at the size limit. Every write of a sink runs on its own
// serial queue (each step chained after the previous one, on worker threads)
// in the order of the calls; nothing here ever fails its caller (trouble goes
// to the console). Queued writes outlive the sink object.
class AppLogSink final {
public:
    static constexpr qint64 kDefaultMaxFileBytes = 5242880;  // 5 MiB
    static constexpr int kKeptSessions = 10;

    // `directory` is the session log folder itself; it is created by the first write.
    AppLogSink(AppLogSessionHeader header, qint64 maxFileBytes, QString directory, Clock& clock);
    AppLogSink(const AppLogSink&) = delete;
    AppLogSink& operator=(const AppLogSink&) = delete;

    // Time-stamps the record now and queues its write; the future finishes
    // when it was written or its write failed.
    QFuture<void> append(const QString& level, const QString& tag, const QString& summary,
                         const std::optional<QString>& detail, const QString& hostId);
    // Queues the removal of all but the ten newest sessions (this one always kept).
    QFuture<void> pruneOldSessions();

    // The completion of the last queued operation.
    [[nodiscard]] QFuture<void> queueTail() const { return _queue.tail(); }
    // Blocks until every queued operation is done (shutdown and tests).
    void waitForQueue() { _queue.waitForIdle(); }

    [[nodiscard]] std::optional<QString> liveSessionFile() const;
    // "<install id>-<account id>-<session id>.jsonl": the name of a session's live file.
    [[nodiscard]] static QString fileNameFor(const QString& installId, const QString& accountId,
                                             const QString& sessionId);
    [[nodiscard]] QString fileStem() const;
    [[nodiscard]] QString fileName() const;
    [[nodiscard]] const AppLogSessionHeader& header() const { return _header; }
    [[nodiscard]] bool hasAppended() const { return _hasAppended; }

private:
    const AppLogSessionHeader _header;
    const qint64 _maxFileBytes;
    const QString _directory;
    Clock& _clock;
    SerialWorkQueue _queue;
    bool _hasAppended = false;
};
