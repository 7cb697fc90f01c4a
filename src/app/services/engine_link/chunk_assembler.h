#pragma once

#include "services/engine_link/chunk_assembly.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The chunked replies being reassembled on one socket, oldest first. At most
// eight are open: a ninth evicts the oldest, so an engine that never finishes
// its replies cannot grow memory without limit. One reply is bounded too,
// far above the largest real one (a few MB): a header may announce at most
// `kMaxChunks` pieces, and the pieces may hold at most `kMaxBytes`.
class ChunkAssembler final {
public:
    static constexpr int kMaxAssemblies = 8;
    static constexpr qint64 kMaxChunks = 4096;
    static constexpr qint64 kMaxBytes = qint64(64) << 20;

    // Opens an assembly of `totalChunks` (1 to `kMaxChunks`) empty pieces under `id`,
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
