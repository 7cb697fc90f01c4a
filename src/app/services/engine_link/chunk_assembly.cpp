#include "services/engine_link/chunk_assembly.h"

#include <algorithm>

simdjson::padded_string ChunkAssembly::joined() const
{
    std::size_t length = 0;
    for (const auto& [seq, part] : _parts)
        length += part.size();
    simdjson::padded_string text(length);
    char* out = text.data();
    for (const auto& [seq, part] : _parts)
        out = std::copy(part.begin(), part.end(), out);
    return text;
}
