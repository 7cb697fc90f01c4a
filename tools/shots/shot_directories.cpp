#include "shot_directories.h"

#include <QDir>
#include <QFile>

ShotDirectories::ShotDirectories()
{
    for (const char* folder : {"support/engine_event_log", "downloads", "documents", "cache"})
        QDir().mkpath(_root.filePath(QString::fromLatin1(folder)));
    QFile log(_root.filePath(QStringLiteral("support/engine_event_log/127.0.0.1_6789.jsonl")));
    if (log.open(QIODevice::WriteOnly))
        log.write("{\"kind\":\"queued_drop_fulfilled\",\"timestamp\":\"2024-03-05T07:08:09.123Z\",\"summary\":\"Demo song 2\"}\n");
}
