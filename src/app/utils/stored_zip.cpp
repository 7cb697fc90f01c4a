/*
 * Builds an archive in memory in two passes over the entries. The first writes a local header, the
 * name and the raw data for each entry, and keeps its name, checksum, size and start offset. The
 * second writes the central directory from those kept values, and the end record then gives the
 * directory's position and length. Both header kinds share one field writer, and the numeric
 * writer and the direct appends fill the same buffer, so the order of calls is the file layout.
 */
#include "utils/stored_zip.h"

#include "utils/format_error.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint16 kVersion = 20;
constexpr quint16 kUtf8NameFlag = 0x0800;
constexpr quint16 kStored = 0;

class LittleEndianWriter {
public:
    // Keeps a reference, so the buffer must outlive the writer; bytes appended to the buffer
    // directly land between the numbers written here.
    explicit LittleEndianWriter(QByteArray& out) : _out(out) {}

    void u16(quint16 value)
    {
        _out.append(char(value & 0xff));
        _out.append(char((value >> 8) & 0xff));
    }
    void u32(quint32 value)
    {
        // Low half first: 0x04034b50 goes out as the bytes 50 4b 03 04.
        u16(quint16(value & 0xffff));
        u16(quint16(value >> 16));
    }

private:
    QByteArray& _out;
};

quint32 crc32Of(const QByteArray& data)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    while (left > 0) {
        // zlib takes the length as a `uInt`, so longer data goes in pieces: 5 GiB is one piece of
        // 4294967295 bytes and one of 1073741825. Empty data skips the loop and keeps the initial
        // checksum.
        const uInt chunk = uInt(std::min<qsizetype>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        left -= chunk;
    }
    return quint32(crc);
}

struct Prepared {
    QByteArray name;
    quint32 crc = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

// The run of fields that local and central headers have in common, in the order both need. The
// caller writes the signature before it, and the name follows in both cases.
void writeCommonFields(LittleEndianWriter& out, const Prepared& entry)
{
    out.u16(kVersion);  // version needed
    out.u16(kUtf8NameFlag);
    out.u16(kStored);
    out.u16(0);  // modification time
    out.u16(0);  // modification date
    out.u32(entry.crc);
    out.u32(entry.size);  // compressed
    out.u32(entry.size);  // uncompressed
    out.u16(quint16(entry.name.size()));
    out.u16(0);  // extra field length
}

}  // namespace

QByteArray encodeStoredZip(const QList<ZipEntry>& entries)
{
    constexpr qint64 kMax32 = std::numeric_limits<quint32>::max();
    if (entries.size() > std::numeric_limits<quint16>::max())
        throw FormatError(QStringLiteral("too many entries for a ZIP archive without ZIP64: %1").arg(entries.size()));

    QByteArray archive;
    LittleEndianWriter out(archive);
    QList<Prepared> prepared;
    prepared.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        // The offset is the archive's size before this entry's header is appended, so it points at
        // the local signature. The narrowing casts may cut a value here, but the check below then
        // throws before the item is used.
        Prepared item{entry.name.toUtf8(), crc32Of(entry.data), quint32(entry.data.size()), quint32(archive.size())};
        if (entry.data.size() > kMax32 || archive.size() > kMax32 || item.name.size() > std::numeric_limits<quint16>::max())
            throw FormatError(QStringLiteral("entry too large for a ZIP archive without ZIP64: %1").arg(entry.name));
        out.u32(kLocalHeaderSignature);
        writeCommonFields(out, item);
        archive.append(item.name);
        archive.append(entry.data);
        prepared.append(std::move(item));
    }

    const qint64 directoryOffset = archive.size();
    for (const Prepared& item : prepared) {
        out.u32(kCentralHeaderSignature);
        out.u16(kVersion);  // version made by
        writeCommonFields(out, item);
        out.u16(0);  // comment length
        out.u16(0);  // starting disk
        out.u16(0);  // internal attributes
        out.u32(0);  // external attributes
        out.u32(item.offset);
        archive.append(item.name);
    }
    const qint64 directorySize = archive.size() - directoryOffset;
    // The loop checks the size before each entry, so the last entry's data can still push the
    // directory's start past 32 bits.
    if (directoryOffset > kMax32 || directorySize > kMax32)
        throw FormatError(QStringLiteral("archive too large for a ZIP without ZIP64"));

    out.u32(kEndSignature);
    out.u16(0);  // this disk
    out.u16(0);  // disk of the central directory
    out.u16(quint16(prepared.size()));
    out.u16(quint16(prepared.size()));
    out.u32(quint32(directorySize));
    out.u32(quint32(directoryOffset));
    out.u16(0);  // comment length
    return archive;
}
