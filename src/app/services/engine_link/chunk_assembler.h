#pragma once

#include "services/engine_link/chunk_assembly.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The chunked replies being reassembled on one socket, oldest first. At most
// eight are open: a ninth evicts the oldest, so an engine that never finishes
// its replies cannot grow memory without limit.
class ChunkAssembler final {
public:
    static constexpr int kMaxAssemblies = 8;

    // Opens an assembly of `totalChunks` (above 0) empty pieces under `id`,
    // replacing an open one of that id; answers the ids evicted first.
    QStringList open(const QString& id, qint64 totalChunks);

    [[nodiscard]] ChunkAssembly* find(const QString& id);
    // Removes the assembly and hands it over; none when there is none.
    std::optional<ChunkAssembly> take(const QString& id);
    void remove(const QString& id);
    void clear() { _assemblies.clear(); }

    [[nodiscard]] int size() const { return int(_assemblies.size()); }
    [[nodiscard]] QStringList ids() const;

private:
    std::vector<std::pair<QString, ChunkAssembly>>::iterator position(const QString& id);

    std::vector<std::pair<QString, ChunkAssembly>> _assemblies;
};
