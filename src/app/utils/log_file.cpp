/*
 * Does the file work of logging: creating the folder, appending bytes and moving a log aside. Each
 * operation reports failure by throwing `std::runtime_error` with the path in its message.
 */
#include "utils/log_file.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

}  // namespace

void LogFile::ensureFolder(const QString& folder)
{
    // `mkpath` also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot create %1").arg(folder));
}

void LogFile::append(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    // QFile buffers writes, so a full disk may show up only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void LogFile::rollOver(const QString& path, const QString& rolledPath)
{
    // `QFile::rename` does not overwrite, so an earlier rolled file has to go first.
    if (QFile::exists(rolledPath) && !QFile::remove(rolledPath))
        fail(QStringLiteral("cannot delete %1").arg(rolledPath));
    if (!QFile::rename(path, rolledPath))
        fail(QStringLiteral("cannot move %1 to %2").arg(path, rolledPath));
}
