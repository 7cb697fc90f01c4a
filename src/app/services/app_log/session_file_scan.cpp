/*
 * Reads the next batch of JSON-lines records from a session file, starting at a byte cursor. The
 * read first compares the file's length and first line with what the caller remembers and restarts
 * at zero if the file was replaced. It then cuts the remaining bytes after the last "\n" and takes
 * records until a limit is reached. Lines that are not records are consumed too, so they do not
 * block later reads. Failures come back in the scan's error field instead of as exceptions.
 */
#include "services/app_log/session_file_scan.h"

#include <QFile>
#include <nlohmann/json.hpp>

namespace {

constexpr qint64 kMarkProbeBytes = 1024;
const QString kSyncLinePrefix = QStringLiteral("AppLogSync: ");

// The text before the first line break of the file's first 1024 bytes; none without one.
std::optional<QString> readFirstLineMark(QFile& file, qint64 length)
{
    // A first line that does not end within the probe gives no mark, and a rollover then shows
    // only if the file became shorter than the cursor.
    if (length == 0)
        return std::nullopt;
    if (!file.seek(0))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray head = file.read(kMarkProbeBytes);
    const qsizetype newline = head.indexOf('\n');
    if (newline < 0)
        return std::nullopt;
    return QString::fromUtf8(head.left(newline));
}

// One line as a record row: none for a blank line, a header row or a line
// that is not a record (noted in `notices`).
std::optional<OrderedJson> parseRecord(const QByteArray& bytes, QStringList& notices)
{
    const QString line = QString::fromUtf8(bytes);  // malformed sequences become U+FFFD
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // With exceptions switched off, bad JSON comes back as a discarded value, so one broken line
    // costs a notice and not the whole batch.
    OrderedJson row = OrderedJson::parse(trimmed.toStdString(), nullptr, false);
    if (row.is_discarded()) {
        notices.append(kSyncLinePrefix + QStringLiteral("skipping malformed session-file line: ") + line);
        return std::nullopt;
    }
    if (!row.is_object()) {
        notices.append(kSyncLinePrefix + QStringLiteral("skipping non-object session-file line"));
        return std::nullopt;
    }
    // A header row has a string "session_id" and an absent or null "tag". It must be recognised
    // before the required members are checked, or each header would be reported as a record
    // missing `tag`.
    const auto tag = row.find("tag");
    const auto sessionId = row.find("session_id");
    if (sessionId != row.end() && sessionId->is_string() && (tag == row.end() || tag->is_null()))
        return std::nullopt;
    for (const char* key : {"ts", "level", "tag", "summary"}) {
        const auto member = row.find(key);
        if (member == row.end() || !member->is_string()) {
            notices.append(kSyncLinePrefix + QStringLiteral("skipping record missing `%1`").arg(QLatin1String(key)));
            return std::nullopt;
        }
    }
    return row;
}

// Takes records from complete lines until a limit stops the batch. A line
// ends at "\n", "\r\n" or "\r"; the bytes consumed are counted as they lie in
// the file, so the cursor always lands on the start of a line.
void takeRecords(const QByteArray& lines, SessionBatchLimits limits, SessionFileScan& scan)
{
    // The estimate starts at 2 and grows by each record's compact length plus 1, like the brackets
    // and separators of a JSON array.
    qint64 estimate = 2;
    qsizetype position = 0;
    while (position < lines.size()) {
        // The input must end in a line break, which the caller ensures by cutting after the last
        // "\n"; the scan for the line end then stops inside the array. For "a\r\nb\n" the first
        // line ends at 1 and the next starts at 3.
        qsizetype end = position;
        while (end < lines.size() && lines[end] != '\n' && lines[end] != '\r')
            ++end;
        qsizetype next = end + 1;
        if (lines[end] == '\r' && next < lines.size() && lines[next] == '\n')
            ++next;
        if (std::optional<OrderedJson> record = parseRecord(lines.mid(position, end - position), scan.notices)) {
            estimate += qint64(JsonWriter::compact(*record).size()) + 1;
            const auto held = qint64(scan.records->size());
            // The first record is taken even if it alone exceeds maxBytes, otherwise an oversized
            // record would stall the cursor for good. With maxRecords 2, the third record sets
            // `more` and returns before its bytes are counted, so the next read starts with it.
            if (held > 0 && (held >= limits.maxRecords || estimate > limits.maxBytes)) {
                scan.more = true;
                return;
            }
            scan.records->push_back(std::move(*record));
        }
        // Counted from startOffset, not from the start of the file, and advanced for skipped lines
        // as well.
        scan.consumedBytes = next;
        position = next;
    }
}

}  // namespace

SessionFileScan SessionFileScan::read(const QString& path, const QString& fileName, qint64 cursor,
                                      const std::optional<QString>& storedMark, SessionBatchLimits limits)
{
    SessionFileScan scan;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const qint64 length = file.size();
        scan.mark = readFirstLineMark(file, length);
        // Marks are compared only when both are known. A cursor of 500 on a file of 120 bytes
        // restarts whatever the marks say.
        if (cursor > 0 && (length < cursor || (scan.mark && storedMark && *scan.mark != *storedMark))) {
            scan.notices.append(kSyncLinePrefix + QStringLiteral("session file %1 rolled over (length=%2 cursor=%3) — "
                                                         "restarting its cursor")
                                              .arg(fileName)
                                              .arg(length)
                                              .arg(cursor));
            scan.rolledOver = true;
            cursor = 0;
        }
        scan.startOffset = cursor;
        if (length == cursor)
            return scan;
        if (!file.seek(cursor))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray tail = file.readAll();
        // Cutting at the last "\n" leaves a half-written line for a later read, and also a "\r"
        // whose "\n" has not arrived yet. Searching bytes is sound here because "\n" never occurs
        // inside a multi-byte UTF-8 sequence.
        const qsizetype lastNewline = tail.lastIndexOf('\n');
        if (lastNewline < 0)
            return scan;
        takeRecords(tail.left(lastNewline + 1), limits, scan);
    } catch (const std::exception& error) {
        scan.error = QString::fromUtf8(error.what());
    }
    return scan;
}
