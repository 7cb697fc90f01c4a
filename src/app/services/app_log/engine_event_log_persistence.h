#pragma once

#include "models/engine/engine_event.h"
#include "platform/serial_work_queue.h"

#include <QCoroFwd>
#include <QFuture>
#include <QList>
#include <QString>

// The engine events shown as recent activity, kept as one JSON-lines file per
// key (the engine's "host:port"), so the last ten come back after a restart.
// Appends of all keys run through one serial queue; loads run beside it.
// Nothing here fails its caller: trouble goes to the debug console.
class EngineEventLogPersistence final {
public:
    static constexpr qint64 kDefaultMaxFileBytes = 2097152;  // 2 MiB
    static constexpr int kRecentCount = 10;
    static constexpr qsizetype kMaxTextChars = 4096;

    // `directory` is the event log folder itself, created when missing.
    explicit EngineEventLogPersistence(QString directory = defaultDirectory(),
                                       qint64 maxFileBytes = kDefaultMaxFileBytes);

    // "engine_event_log" in the application-data folder.
    [[nodiscard]] static QString defaultDirectory();
    // Every character other than an ASCII letter, digit, "-", "." or "_" becomes "_".
    [[nodiscard]] static QString sanitizeSessionKey(const QString& key);
    // A text longer than 4096 characters is cut there and marked "…[truncated]".
    [[nodiscard]] static QString clamp(const QString& text);

    // The future finishes when the event was written or its write failed.
    QFuture<void> appendEvent(const EngineEvent& event, const QString& key);
    // The newest ten valid events of the key's live file, newest first.
    QCoro::Task<QList<EngineEvent>> loadRecent(QString key);

    [[nodiscard]] QString fileFor(const QString& key) const;
    void waitForWrites() { _queue.waitForIdle(); }

private:
    const QString _directory;
    const qint64 _maxFileBytes;
    SerialWorkQueue _queue;
};
