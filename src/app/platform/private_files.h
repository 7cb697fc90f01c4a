#pragma once

#include <QByteArray>
#include <QString>

// Files that other local users must neither read nor redirect. Each raises
// `FileSystemError` when it fails.
namespace PrivateFiles {
// Makes `folder` (and missing parents) and leaves it a folder of this user's
// only (mode 0700). Refuses a link in its place or a folder of another user.
void ensureFolder(const QString& folder);
// Writes `bytes` to `path` in one piece, flushed to disk, replacing whatever
// is there: a link in its place is replaced, never followed. The new file is
// this user's only (mode 0600). The folder must exist.
void writeReplacing(const QString& path, const QByteArray& bytes);
}  // namespace PrivateFiles
