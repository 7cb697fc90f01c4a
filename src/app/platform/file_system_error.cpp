/*
 * Builds the error's text once, as UTF-8, and keeps the path apart from it for callers.
 */
#include "platform/file_system_error.h"

#include <cerrno>
#include <cstring>

FileSystemError::FileSystemError(const QString& operation, const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("FileSystemError: %1 failed, path = '%2' (%3)").arg(operation, path, reason).toStdString())
    , _path(path)
{
}

FileSystemError FileSystemError::fromErrno(const QString& operation, const QString& path)
{
    // Copied first, because the calls that build the text may themselves change `errno`.
    const int code = errno;
    return FileSystemError(operation, path, QStringLiteral("OS error: %1, errno = %2").arg(QString::fromLocal8Bit(std::strerror(code))).arg(code));
}
