#pragma once

#include "utils/zip_entry.h"

#include <QByteArray>
#include <QList>

// A plain ZIP archive of stored (uncompressed) entries in the given order:
// UTF-8 names (flag 0x0800), no times, no extra fields, no ZIP64. Raises
// `FormatError` when the entries do not fit a ZIP without ZIP64 (65535
// entries, 4 GiB).
[[nodiscard]] QByteArray encodeStoredZip(const QList<ZipEntry>& entries);
