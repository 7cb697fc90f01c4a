/*
 * Keeps the open assemblies in a small vector whose order is their age, so evicting takes the
 * front and every lookup is a linear search by id.
 */
#include "services/engine_link/chunk_assembler.h"

#include <algorithm>

QStringList ChunkAssembler::open(const QString& id, qint64 totalChunks)
{
    QStringList evicted;
    while (int(_assemblies.size()) >= kMaxAssemblies) {
        evicted.append(_assemblies.front().first);
        _assemblies.erase(_assemblies.begin());
    }
    // Searched only after the evictions, which shift the entries and may have removed this very
    // id. A replaced assembly keeps its old place in the age order.
    if (const auto open = position(id); open != _assemblies.end())
        open->second = ChunkAssembly(totalChunks);
    else
        _assemblies.emplace_back(id, ChunkAssembly(totalChunks));
    return evicted;
}

// The pointer leads into the vector: a later open, take or remove can leave it dangling.
ChunkAssembly* ChunkAssembler::find(const QString& id)
{
    const auto it = position(id);
    return it == _assemblies.end() ? nullptr : &it->second;
}

std::optional<ChunkAssembly> ChunkAssembler::take(const QString& id)
{
    const auto it = position(id);
    if (it == _assemblies.end())
        return std::nullopt;
    std::optional<ChunkAssembly> assembly(std::move(it->second));
    _assemblies.erase(it);
    return assembly;
}

void ChunkAssembler::remove(const QString& id)
{
    if (const auto it = position(id); it != _assemblies.end())
        _assemblies.erase(it);
}

QStringList ChunkAssembler::ids() const
{
    QStringList list;
    for (const auto& [id, assembly] : _assemblies)
        list.append(id);
    return list;
}

std::vector<std::pair<QString, ChunkAssembly>>::iterator ChunkAssembler::position(const QString& id)
{
    return std::find_if(_assemblies.begin(), _assemblies.end(), [&id](const auto& entry) { return entry.first == id; });
}
