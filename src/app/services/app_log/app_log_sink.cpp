/*
 * Appends log records as JSON lines to one session's file and deletes the files of older sessions.
 * Calls build their data at once and put the file work on a shared queue as a job holding its own
 * copies. The file name comes from the header's ids, and the same stem ties a live file to its
 * rollover file. File errors are printed to the console and do not reach the caller.
 */
#include "services/app_log/app_log_sink.h"

#include "platform/clock.h"
#include "platform/main_thread_console.h"
#include "utils/log_file.h"
#include "utils/utc_timestamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <nlohmann/json.hpp>

namespace {

const QString kLiveSuffix = QStringLiteral(".jsonl");
const QString kRolloverSuffix = QStringLiteral(".1");

// Everything one queued write needs, copied by value so that the job does not touch the sink.
struct RecordWrite {
    QString directory;
    QString stem;
    QByteArray headerLine;   // with this record's time stamp
    QByteArray recordLine;
    qint64 recordChars = 0;  // UTF-16 code units, as the size limit counts them
    qint64 maxFileBytes = 0;
};

void writeRecord(const RecordWrite& write)
{
    LogFile::ensureFolder(write.directory);
    const QString livePath = write.directory + u'/' + write.stem + kLiveSuffix;
    const QFileInfo live(livePath);
    const qint64 length = live.exists() ? live.size() : 0;
    // With a limit of 1000 and a file of 950, a record of 50 still fits and one of 51 rolls the
    // file over first. An empty file is never rolled over, so a record larger than the whole limit
    // is still written.
    if (length > 0 && length + write.recordChars > write.maxFileBytes) {
        LogFile::rollOver(livePath, write.directory + u'/' + write.stem + kRolloverSuffix);
        // Each new live file starts with the header row, so it can be read without its rollover
        // file.
        LogFile::append(livePath, write.headerLine);
    } else if (length == 0) {
        LogFile::append(livePath, write.headerLine);
    }
    LogFile::append(livePath, write.recordLine);
}

// Keeps the newest sessions by modification time and removes the rest. Sessions are found through
// their live files only, so a rollover file without one is not considered.
void pruneSessions(const QString& directory, const QString& ownStem)
{
    const QDir folder(directory);
    if (!folder.exists())
        return;
    struct Session {
        QString stem;
        QDateTime modified;
    };
    std::vector<Session> sessions;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(kLiveSuffix))
            sessions.push_back({name.chopped(kLiveSuffix.size()), entry.lastModified()});
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Session& a, const Session& b) { return a.modified > b.modified; });
    // The sink's own session takes the first place whether or not its file exists yet. It is
    // therefore never deleted, and it counts towards the limit.
    QStringList survivors{ownStem};
    for (const Session& session : sessions) {
        if (survivors.size() >= AppLogSink::kKeptSessions)
            break;
        if (!survivors.contains(session.stem))
            survivors.append(session.stem);
    }
    for (const Session& session : sessions) {
        if (survivors.contains(session.stem))
            continue;
        for (const QString& suffix : {kLiveSuffix, kRolloverSuffix}) {
            const QString path = folder.filePath(session.stem + suffix);
            // The rollover file is often absent, which is fine; only a failed removal is an error,
            // and it stops the pruning there.
            if (QFile::exists(path) && !QFile::remove(path))
                throw std::runtime_error(QStringLiteral("cannot delete %1").arg(path).toStdString());
        }
    }
}

QByteArray jsonLine(const OrderedJson& row)
{
    return JsonWriter::compactBytes(row) + '\n';
}

}  // namespace

AppLogSink::AppLogSink(AppLogSessionHeader header, qint64 maxFileBytes, QString directory, Clock& clock)
    : _header(std::move(header))
    , _maxFileBytes(maxFileBytes)
    , _directory(std::move(directory))
    , _clock(clock)
{
}

QString AppLogSink::fileNameFor(const QString& installId, const QString& accountId, const QString& sessionId)
{
    // Any change here also changes the names the uploader reports and the stems that pruning
    // compares.
    return installId + u'-' + accountId + u'-' + sessionId + kLiveSuffix;
}

QString AppLogSink::fileStem() const
{
    return fileName().chopped(kLiveSuffix.size());
}

QString AppLogSink::fileName() const
{
    return fileNameFor(_header.installId, _header.accountId, _header.sessionId);
}

std::optional<QString> AppLogSink::liveSessionFile() const
{
    const QString path = _directory + u'/' + fileName();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QFuture<void> AppLogSink::append(const QString& level, const QString& tag, const QString& summary,
                                 const std::optional<QString>& detail, const QString& hostId)
{
    // Taken when the call is made, not when the queue gets to it, so the record shows the time of
    // the event.
    const QString timestamp = UtcTimestamp::format(_clock.wallUs());
    _hasAppended = true;

    OrderedJson record = OrderedJson::object();
    record["ts"] = JsonWriter::utf8(timestamp);
    record["level"] = JsonWriter::utf8(level);
    record["tag"] = JsonWriter::utf8(tag);
    record["summary"] = JsonWriter::utf8(summary);
    // Without a detail the key is left out, not written as null.
    if (detail)
        record["detail"] = JsonWriter::utf8(*detail);
    // The host is the one passed with this record and may differ from the host in the header row.
    record["host_id"] = JsonWriter::utf8(hostId);
    OrderedJson headerRow = _header.toJson();
    // The header row is prepared for every record, since only the queued job knows whether the
    // file is new or has to roll over.
    headerRow["ts"] = JsonWriter::utf8(timestamp);

    const QString recordLine = JsonWriter::compactText(record) + u'\n';
    RecordWrite write{_directory, fileStem(), jsonLine(headerRow), recordLine.toUtf8(), recordLine.size(), _maxFileBytes};
    return _queue.enqueue([write = std::move(write), tag] {
        // Caught inside the job, so the future finishes normally even when the write failed; a
        // caller cannot learn of the failure from it.
        try {
            writeRecord(write);
        } catch (const std::exception& error) {
            printOnMainThread(
                QStringLiteral("AppLogSink.append failed (tag=%1): %2").arg(tag, QString::fromUtf8(error.what())));
        }
    });
}

QFuture<void> AppLogSink::pruneOldSessions()
{
    // Copies the folder and stem, so the job does not need the sink itself.
    return _queue.enqueue([directory = _directory, stem = fileStem()] {
        try {
            pruneSessions(directory, stem);
        } catch (const std::exception& error) {
            printOnMainThread(
                QStringLiteral("AppLogSink.pruneOldSessions failed: %1").arg(QString::fromUtf8(error.what())));
        }
    });
}
