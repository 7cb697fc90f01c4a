/*
 * Keeps engine events as JSON lines in one file per session key and reads the newest ones back.
 * appendEvent() builds the whole row on the calling thread and leaves only the file work to its
 * queue, where a full file is first moved aside. loadRecent() runs readRecent() on the background
 * pool, which parses line by line and passes over lines it cannot use. Caught failures end as
 * console notices: an append finishes normally and a load gives an empty list.
 */
#include "services/app_log/engine_event_log_persistence.h"

#include "platform/background_pool.h"
#include "platform/main_thread_console.h"
#include "utils/engine_excerpt.h"
#include "utils/json_object_reader.h"
#include "utils/json_type_names.h"
#include "utils/json_writer.h"
#include "utils/log_file.h"
#include "utils/utc_timestamp.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

const QString kTruncationMarker = QStringLiteral("…[truncated]");
const QString kLogPrefix = QStringLiteral("EngineEventLogPersistence");

QString textOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// All that the queued job needs to write one row, so the job does not read the persistence object.
struct EventWrite {
    QString path;
    QByteArray line;
    qint64 lineChars = 0;  // UTF-16 code units, as the size limit counts them
    qint64 maxFileBytes = 0;
};

void writeEvent(const EventWrite& write)
{
    const QFileInfo file(write.path);
    // With a limit of 1000, a file of 950 and a line of 60 roll over first, since 1010 exceeds it;
    // a sum of exactly 1000 still fits. A missing file takes its first line whatever the length.
    if (file.exists() && file.size() + write.lineChars > write.maxFileBytes)
        LogFile::rollOver(write.path, write.path + QStringLiteral(".1"));
    LogFile::append(write.path, write.line);
}

// How a field of a skipped line is named in its notice.
QString describe(const std::optional<simdjson::dom::element>& value)
{
    return value ? EngineExcerpt::of(*value) : QStringLiteral("null");
}

QString typeOf(const std::optional<simdjson::dom::element>& value)
{
    return value ? QString::fromUtf8(JsonTypeNames::of(*value)) : QStringLiteral("null");
}

// Each check that fails prints its own notice and gives nullopt, so a bad line costs only itself.
// `number` counts from 0 and includes blank lines. The parsed elements belong to the parser and
// become invalid at its next parse, so what is kept must be copied into the event.
std::optional<EngineEvent> tryParseLine(simdjson::dom::parser& parser, const QByteArray& line, int number)
{
    simdjson::dom::element root;
    if (parser.parse(line.constData(), std::size_t(line.size())).get(root) != simdjson::SUCCESS) {
        printOnMainThread(QStringLiteral("%1: skipping malformed JSONL line %2: %3")
                              .arg(kLogPrefix)
                              .arg(number)
                              .arg(QString::fromUtf8(line)));
        return std::nullopt;
    }
    if (!root.is_object()) {
        printOnMainThread(QStringLiteral("%1: skipping non-object JSONL line %2 (was %3)")
                              .arg(kLogPrefix)
                              .arg(number)
                              .arg(QString::fromUtf8(JsonTypeNames::of(root))));
        return std::nullopt;
    }
    // value_unsafe() skips the error check, which is allowed only because is_object() was tested
    // above.
    const JsonObjectReader reader(root.get_object().value_unsafe());
    const auto kind = reader.field("kind");
    const auto timestamp = reader.field("timestamp");
    const auto summary = reader.field("summary");
    const auto isText = [](const std::optional<simdjson::dom::element>& value) { return value && value->is_string(); };
    // A field of another type, such as a number or null, counts as missing. `detail` is not
    // required and is not tested here.
    if (!isText(kind) || !isText(timestamp) || !isText(summary)) {
        printOnMainThread(
            QStringLiteral("%1: skipping JSONL line %2 missing required field(s): kind=%3, timestamp=%4, summary-type=%5")
                .arg(kLogPrefix)
                .arg(number)
                .arg(describe(kind), describe(timestamp), typeOf(summary)));
        return std::nullopt;
    }
    const QString kindText = describe(kind);
    const std::optional<EngineEventKind> parsedKind = EngineEventKinds::fromWire(kindText);
    if (!parsedKind) {
        printOnMainThread(QStringLiteral("%1: skipping JSONL line %2 with unknown kind wire-string: %3")
                              .arg(kLogPrefix)
                              .arg(number)
                              .arg(kindText));
        return std::nullopt;
    }
    const QString timestampText = describe(timestamp);
    const std::optional<qint64> epochUs = UtcTimestamp::parse(timestampText);
    if (!epochUs) {
        printOnMainThread(QStringLiteral("%1: skipping JSONL line %2 with unparseable timestamp: %3")
                              .arg(kLogPrefix)
                              .arg(number)
                              .arg(timestampText));
        return std::nullopt;
    }
    return EngineEvent{*parsedKind, QDateTime::fromMSecsSinceEpoch(UtcTimestamp::floorToMs(*epochUs), Qt::UTC), describe(summary),
                       reader.optionalString("detail")};
}

// Runs on a pool thread with its own copies of the strings. Only the current file is read, so
// events moved to the ".1" file are not returned. A file that does not exist yet is a normal case
// and gives an empty list without a notice.
QList<EngineEvent> readRecent(const QString& directory, const QString& path, const QString& key)
{
    try {
        LogFile::ensureFolder(directory);
        QFile file(path);
        if (!file.exists())
            return {};
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()).toStdString());
        // A file that ends in a newline yields an empty last piece: "a\nb\n" splits into "a", "b"
        // and "". The blank check below drops it, after trimmed() has also removed any carriage
        // return.
        const QList<QByteArray> lines = file.readAll().split('\n');
        simdjson::dom::parser parser;
        QList<EngineEvent> valid;
        for (int number = 0; number < lines.size(); ++number) {
            const QByteArray line = lines[number].trimmed();
            if (line.isEmpty())
                continue;
            if (std::optional<EngineEvent> event = tryParseLine(parser, line, number))
                valid.append(std::move(*event));
        }
        QList<EngineEvent> newestFirst;
        // Walks back from the end of the file, so A, B, C come out as C, B, A. Only valid lines
        // count towards the limit, and order in the file decides what is newest, not the
        // timestamps.
        for (qsizetype i = valid.size() - 1; i >= 0 && newestFirst.size() < EngineEventLogPersistence::kRecentCount; --i)
            newestFirst.append(valid[i]);
        return newestFirst;
    } catch (const std::exception& error) {
        printOnMainThread(
            QStringLiteral("%1.loadRecent failed for sessionKey=%2: %3").arg(kLogPrefix, key, textOf(error)));
        return {};
    }
}

}  // namespace

EngineEventLogPersistence::EngineEventLogPersistence(QString directory, qint64 maxFileBytes)
    : _directory(std::move(directory))
    , _maxFileBytes(maxFileBytes)
{
}

QString EngineEventLogPersistence::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/engine_event_log");
}

// Turns "localhost:9000" into "localhost_9000". Replacing '/' as well keeps the key a single file
// name inside the directory. The mapping cannot be reversed, and keys that differ only in replaced
// characters share a file.
QString EngineEventLogPersistence::sanitizeSessionKey(const QString& key)
{
    QString stem = key;
    for (QChar& c : stem) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'-' || c == u'.' || c == u'_';
        if (!kept)
            c = u'_';
    }
    return stem;
}

// The marker is added after the cut, so a shortened text is 12 characters longer than
// kMaxTextChars.
QString EngineEventLogPersistence::clamp(const QString& text)
{
    if (text.size() <= kMaxTextChars)
        return text;
    return text.left(kMaxTextChars) + kTruncationMarker;
}

QString EngineEventLogPersistence::fileFor(const QString& key) const
{
    return _directory + u'/' + sanitizeSessionKey(key) + QStringLiteral(".jsonl");
}

QFuture<void> EngineEventLogPersistence::appendEvent(const EngineEvent& event, const QString& key)
{
    OrderedJson row = OrderedJson::object();
    row["kind"] = JsonWriter::utf8(EngineEventKinds::wireName(event.kind()));
    // The event time has milliseconds and the formatter is given microseconds: 1500 ms becomes
    // 1500000.
    row["timestamp"] = JsonWriter::utf8(UtcTimestamp::format(event.timestamp().toMSecsSinceEpoch() * 1000));
    row["summary"] = JsonWriter::utf8(clamp(event.summary()));
    // An absent detail leaves the key out of the row instead of storing null.
    if (event.detail())
        row["detail"] = JsonWriter::utf8(clamp(*event.detail()));
    const QString line = JsonWriter::compactText(row) + u'\n';
    EventWrite write{fileFor(key), line.toUtf8(), line.size(), _maxFileBytes};
    // The lambda captures copies and not this. The catch inside it turns a failed write into a
    // notice, so the future finishes without an exception for those errors.
    return _queue.enqueue([write = std::move(write), directory = _directory, key] {
        try {
            LogFile::ensureFolder(directory);
            writeEvent(write);
        } catch (const std::exception& error) {
            printOnMainThread(
                QStringLiteral("%1.appendEvent failed for sessionKey=%2: %3").arg(kLogPrefix, key, textOf(error)));
        }
    });
}

// Does not go through the append queue, so an event whose write is still queued may be absent from
// the result. A caller that needs it must wait for the future of appendEvent() first.
QCoro::Task<QList<EngineEvent>> EngineEventLogPersistence::loadRecent(QString key)
{
    QFuture<QList<EngineEvent>> loaded
        = QtConcurrent::run(BackgroundPool::instance(), readRecent, _directory, fileFor(key), key);
    co_return co_await loaded;
}
