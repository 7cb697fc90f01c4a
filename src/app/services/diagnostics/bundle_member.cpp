/*
 * Loads a file for a diagnostic bundle, whole if it fits the cap, otherwise as a marker line
 * followed by the file's tail. File errors are thrown as FileSystemError.
 */
#include "services/diagnostics/bundle_member.h"

#include "platform/file_system_error.h"

#include <QFile>

namespace {

QByteArray readExactly(QFile& file, qint64 count)
{
    QByteArray bytes = file.read(count);
    // A short read is an error, since the marker already states how many bytes follow.
    if (bytes.size() != count)
        throw FileSystemError(QStringLiteral("read"), file.fileName(), file.errorString());
    return bytes;
}

}  // namespace

QString BundleMember::truncationMarkerFor(qint64 totalBytes, qint64 keptBytes)
{
    return QStringLiteral("[diagnostic-bundle] TRUNCATED — this file is %1 bytes; the LAST %2 bytes follow. The head was "
                          "dropped to fit the bundle budget; the full file is still on the host, and an earlier segment "
                          "of this instance (if any) is named in its roll-forward header.\n")
        .arg(totalBytes)
        .arg(keptBytes);
}

BundleMember BundleMember::read(const QString& path, std::optional<qint64> cap)
{
    QFile file(path);  // closed by its destructor on every path
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("open"), path, file.errorString());
    const qint64 length = file.size();
    if (!cap || length <= *cap) {
        QByteArray whole = file.readAll();
        // readAll() cannot signal failure through its return value, so the file's error state is
        // checked.
        if (file.error() != QFileDevice::NoError)
            throw FileSystemError(QStringLiteral("read"), path, file.errorString());
        return {std::move(whole), {}};
    }
    // Writing the cap as the kept count gives an upper bound for the marker's size, measured in
    // UTF-8 bytes. The real count has no more digits, so the member stays within the cap: with a
    // cap of 1000 the final count has three digits instead of four, and the member comes to 999
    // bytes.
    const QByteArray headerOnly = truncationMarkerFor(length, *cap).toUtf8();
    const qint64 keep = *cap - headerOnly.size();
    if (keep <= 0)
        return {headerOnly, QStringLiteral(" (TRUNCATED: header only, %1 bytes)").arg(length)};
    // The tail starts at an exact byte offset, so it may begin in the middle of a line or of a
    // UTF-8 character.
    if (!file.seek(length - keep))
        throw FileSystemError(QStringLiteral("seek"), path, file.errorString());
    QByteArray member = truncationMarkerFor(length, keep).toUtf8();
    member.append(readExactly(file, keep));
    return {std::move(member), QStringLiteral(" (TRUNCATED: kept the last %1 of %2 bytes)").arg(keep).arg(length)};
}
