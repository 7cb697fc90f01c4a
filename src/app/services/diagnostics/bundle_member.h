#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// One file as it goes into a diagnostics archive: its bytes, and what its
// manifest line says after the entry name (empty, or a truncation note).
struct BundleMember {
    QByteArray bytes;
    QString suffix;

    // The file whole, or under `cap` its last bytes behind a marker; never
    // more than `cap` bytes. Raises `FileSystemError` when it cannot be read.
    [[nodiscard]] static BundleMember read(const QString& path, std::optional<qint64> cap);
    // The line ahead of a kept tail.
    [[nodiscard]] static QString truncationMarkerFor(qint64 totalBytes, qint64 keptBytes);
};
