/*
 * Creates folders and replaces files using POSIX calls, so that modes, links and ownership are
 * under direct control. `ensureFolder` makes the folder, then checks what really stands at the
 * path. `writeReplacing` fills a temporary file, flushes and closes it, and only then renames it
 * over the target, so a failure before the rename leaves the old file as it was.
 */
#include "platform/private_files.h"

#include "platform/file_system_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

void writeAll(int fd, const QByteArray& bytes, const QString& path)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // One write may take only part of the data: if 4096 of 10000 bytes go out, the loop continues
    // with the remaining 5904.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileSystemError::fromErrno(QStringLiteral("write"), path);
        }
        data += written;
        left -= written;
    }
}

}  // namespace

void ensureFolder(const QString& folder)
{
    // Missing parents get default permissions; only the last folder is held to `kFolderMode`.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw FileSystemError(QStringLiteral("create folder"), parent, QStringLiteral("could not be created"));
    const QByteArray native = nativePath(folder);
    // An existing entry is accepted here because the checks below decide whether it will do.
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST)
        throw FileSystemError::fromErrno(QStringLiteral("create folder"), folder);
    struct stat status {};
    // lstat reports on a link itself, where stat would report on the folder it points to.
    if (::lstat(native.constData(), &status) != 0)
        throw FileSystemError::fromErrno(QStringLiteral("stat"), folder);
    if (!S_ISDIR(status.st_mode))
        throw FileSystemError(QStringLiteral("create folder"), folder, QStringLiteral("not a folder (a link or a file is in its place)"));
    if (status.st_uid != ::geteuid())
        throw FileSystemError(QStringLiteral("create folder"), folder, QStringLiteral("owned by another user"));
    // The mask includes the set-id and sticky bits, so 0755 and 01700 are both brought to 0700.
    if ((status.st_mode & 07777) != kFolderMode && ::chmod(native.constData(), kFolderMode) != 0)
        throw FileSystemError::fromErrno(QStringLiteral("chmod"), folder);
}

void writeReplacing(const QString& path, const QByteArray& bytes)
{
    // A fresh name beside the target, created exclusively, then renamed over
    // the target: rename replaces a link itself and never writes through it.
    const QString temporary = path + QStringLiteral(".part-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const QByteArray nativeTemporary = nativePath(temporary);
    const int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0)
        throw FileSystemError::fromErrno(QStringLiteral("open"), path);
    try {
        writeAll(fd, bytes, path);
        // Flushed before the rename, so the target's name never points to data still waiting to be
        // written.
        if (::fsync(fd) != 0)
            throw FileSystemError::fromErrno(QStringLiteral("flush"), path);
    } catch (...) {
        ::close(fd);
        ::unlink(nativeTemporary.constData());
        throw;
    }
    if (::close(fd) != 0) {
        // Captured before the unlink, which may overwrite errno.
        const FileSystemError error = FileSystemError::fromErrno(QStringLiteral("close"), path);
        ::unlink(nativeTemporary.constData());
        throw error;
    }
    if (::rename(nativeTemporary.constData(), nativePath(path).constData()) != 0) {
        const FileSystemError error = FileSystemError::fromErrno(QStringLiteral("rename"), path);
        ::unlink(nativeTemporary.constData());
        throw error;
    }
}

}  // namespace PrivateFiles
