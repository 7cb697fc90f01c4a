/*
 * Collects the pieces of one reply by number and keeps a running byte count, from which the join
 * is sized.
 */
#include "services/engine_link/chunk_assembly.h"

#include <algorithm>
#include <simdjson.h>

qint64 ChunkAssembly::bytesWith(qint64 seq, qint64 size) const
{
    // A repeated piece is swapped, not added: with 10 bytes held, 4 of them in this piece, a new 6
    // gives 12.
    const auto held = _parts.find(seq);
    return _bytes - (held == _parts.end() ? 0 : qint64(held->second.text.size())) + size;
}

void ChunkAssembly::put(qint64 seq, const EngineFrame& source, std::string_view data)
{
    _bytes = bytesWith(seq, qint64(data.size()));
    _parts.insert_or_assign(seq, Piece{source, data});
}

simdjson::padded_string ChunkAssembly::joined() const
{
    std::size_t length = 0;
    for (const auto& [seq, part] : _parts)
        length += part.text.size();
    simdjson::padded_string text(length);
    char* out = text.data();
    for (const auto& [seq, part] : _parts)
        out = std::copy(part.text.begin(), part.text.end(), out);
    return text;
}
