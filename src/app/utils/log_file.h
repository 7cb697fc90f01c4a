#pragma once

#include <QByteArray>
#include <QString>

// The file steps of the JSON-lines logs, run on their writers' worker
// threads. Each raises std::runtime_error naming the path when it fails.
namespace LogFile {
// Creates the folder and its parents when missing.
void ensureFolder(const QString& folder);
// Appends `bytes` to the file (created when missing) and flushes them.
void append(const QString& path, const QByteArray& bytes);
// Moves the full file to `rolledPath`, replacing an earlier rollover there.
void rollOver(const QString& path, const QString& rolledPath);
}  // namespace LogFile
