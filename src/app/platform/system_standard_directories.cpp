/*
 * Answers each folder request by asking Qt for the matching writable location at the time of the
 * call, and supplies the process-wide instance, which is made on first use.
 */
#include "platform/system_standard_directories.h"

#include <QStandardPaths>

QString SystemStandardDirectories::appSupport() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::optional<QString> SystemStandardDirectories::downloads() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Qt answers an empty string when it cannot determine the location, which becomes none here.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

QString SystemStandardDirectories::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SystemStandardDirectories::cache() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

StandardDirectories& StandardDirectories::system()
{
    static SystemStandardDirectories directories;
    return directories;
}
