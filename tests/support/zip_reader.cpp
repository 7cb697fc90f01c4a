/*
 * Reads a ZIP archive from the back: the end record gives the entry count and the start of the
 * central directory, and each central record leads to a local header and its data. The first
 * mismatch drops the entries gathered so far and returns an empty list with a reason. A separate
 * check hands the file to Python's zipfile module.
 */
#include "support/zip_reader.h"

#include <QFile>
#include <QProcess>

#include <zlib.h>

namespace ZipReader {

namespace {

quint16 u16(const QByteArray& bytes, qsizetype at)
{
    // ZIP numbers are little-endian. The quint8 casts keep a byte of 0x80 or more from
    // sign-extending into the high bits; the bytes 34 12 give 0x1234.
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return quint32(u16(bytes, at)) | (quint32(u16(bytes, at + 2)) << 16);
}

QList<Entry> fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return {};
}

}  // namespace

QList<Entry> read(const QByteArray& archive, QString* error)
{
    // An end record without a comment is 22 bytes long, so its signature is expected exactly 22
    // bytes before the end.
    if (archive.size() < 22 || u32(archive, archive.size() - 22) != 0x06054b50)
        return fail(error, QStringLiteral("no end record"));
    const qsizetype end = archive.size() - 22;
    const quint16 count = u16(archive, end + 10);
    const quint32 directorySize = u32(archive, end + 12);
    qsizetype record = u32(archive, end + 16);
    // One entry named "a" with 3 bytes takes 30 + 1 + 3 = 34 bytes, its central record 46 + 1 =
    // 47, so the end record must start at 81.
    if (record + qsizetype(directorySize) != end)
        return fail(error, QStringLiteral("central directory does not end at the end record"));
    QList<Entry> entries;
    for (quint16 index = 0; index < count; ++index) {
        if (u32(archive, record) != 0x02014b50)
            return fail(error, QStringLiteral("bad central record %1").arg(index));
        const quint16 nameLength = u16(archive, record + 28);
        const quint32 offset = u32(archive, record + 42);
        Entry entry;
        entry.flags = u16(archive, record + 8);
        entry.method = u16(archive, record + 10);
        entry.crc = u32(archive, record + 16);
        const quint32 size = u32(archive, record + 24);
        entry.name = QString::fromUtf8(archive.mid(record + 46, nameLength));
        if (u32(archive, offset) != 0x04034b50 || u16(archive, offset + 26) != nameLength)
            return fail(error, QStringLiteral("bad local header of %1").arg(entry.name));
        entry.data = archive.mid(offset + 30 + nameLength, size);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size()));
        // The CRC is taken over the bytes as they lie in the archive, which matches the content's
        // CRC when entries are stored uncompressed.
        if (quint32(crc) != entry.crc)
            return fail(error, QStringLiteral("CRC mismatch in %1").arg(entry.name));
        entries.append(entry);
        record += 46 + nameLength;
    }
    return entries;
}

QList<Entry> readFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot open ") + path);
    return read(file.readAll(), error);
}

bool pythonAccepts(const QString& path, QString* output)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("zipfile"), QStringLiteral("-t"), path});
    // No cap of its own: on a loaded machine under the sanitizers Python's start
    // alone has taken over 30 s; ctest's time-out ends a check that hangs.
    const bool finished = python.waitForFinished(-1);
    if (output)
        *output = QString::fromUtf8(python.readAllStandardOutput() + python.readAllStandardError());
    return finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

}  // namespace ZipReader
