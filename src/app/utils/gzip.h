#pragma once

#include <QByteArray>

// Compression in the gzip format (RFC 1952).
namespace Gzip {
// `level` is zlib's, 0 (stored) to 9 (smallest); raises std::runtime_error
// when zlib refuses, which only a bad level or exhausted memory causes.
[[nodiscard]] QByteArray compress(const QByteArray& data, int level);
}  // namespace Gzip
