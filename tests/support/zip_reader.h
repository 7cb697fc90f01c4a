#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads back a stored ZIP archive as written by `encodeStoredZip`, checking
// each local header against its central directory record.
namespace ZipReader {
struct Entry {
    QString name;
    QByteArray data;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
};

// The entries in order, or an empty list (and `error` set) for a broken archive.
[[nodiscard]] QList<Entry> read(const QByteArray& archive, QString* error = nullptr);
[[nodiscard]] QList<Entry> readFile(const QString& path, QString* error = nullptr);
// `python3 -m zipfile -t` on the file: true when Python finds it sound.
[[nodiscard]] bool pythonAccepts(const QString& path, QString* output = nullptr);
}  // namespace ZipReader
