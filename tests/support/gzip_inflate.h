/*
 * Unpacks a gzip stream held in memory, passing the output through a fixed chunk until zlib
 * reports the end or an error.
 */
#pragma once

#include <QByteArray>

#include <zlib.h>

#include <stdexcept>

namespace TestSupport {

// The data of a gzip stream; throws when the stream is not whole gzip.
inline QByteArray gunzip(const QByteArray& compressed)
{
    z_stream stream{};
    // 15 asks for the largest window, 32 KiB, and the added 16 makes zlib expect a gzip header and
    // trailer.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::runtime_error("cannot start the decompressor");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    QByteArray output;
    int status = Z_OK;
    char chunk[16384];
    // Input that stops early ends the loop too, because inflate returns Z_BUF_ERROR when it can
    // make no progress.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        output.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("not a whole gzip stream");
    return output;
}

}  // namespace TestSupport
