#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The label shown while the engine switches the playlists that feed a lane.
namespace PoolRebuildCopy {

// `playlistNames` is none when the new source is not known yet; an empty
// list means the whole library, which the product calls Everything.
[[nodiscard]] QString poolRebuildLabel(const QString& lane, const std::optional<QStringList>& playlistNames);

}  // namespace PoolRebuildCopy
