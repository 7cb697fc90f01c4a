#pragma once

#include "models/pool/mix_quality_shortfall.h"
#include "models/pool/pool_collection_status.h"

#include <QList>
#include <QString>

#include <optional>

// The sentences that explain a thin mix pool.
namespace PoolAdvisories {

// Why a collection's configured playlists add no songs, or none when all
// were found. `label` is the collection's display label.
[[nodiscard]] std::optional<QString> missingPlaylists(const QString& label, const PoolCollectionStatus& status);

// Which collections lack unplayed songs for the mix quality, or none.
[[nodiscard]] std::optional<QString> qualitySupply(const QList<MixQualityShortfall>& shortfalls);

}  // namespace PoolAdvisories
