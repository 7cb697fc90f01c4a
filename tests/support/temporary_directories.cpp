/*
 * Builds a throwaway folder tree for tests: the constructor makes the four standard folders and
 * seeds one log line through the same helper that tests use for their own files.
 */
#include "support/temporary_directories.h"

#include <QFile>
#include <QFileInfo>

TemporaryDirectories::TemporaryDirectories()
{
    for (const char* folder : {"support", "downloads", "documents", "cache"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    write(QStringLiteral("support/engine_event_log/127.0.0.1_6789.jsonl"), "{\"kind\":\"save_recording\"}\n");
}

std::optional<QString> TemporaryDirectories::downloads() const
{
    if (!_hasDownloads)
        return std::nullopt;
    return path(QStringLiteral("downloads"));
}

void TemporaryDirectories::write(const QString& relativePath, const QByteArray& bytes) const
{
    const QString file = path(relativePath);
    // QFile does not create missing folders, so support/engine_event_log has to exist before the
    // open.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
}
