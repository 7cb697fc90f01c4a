#pragma once

#include <QString>

// The stages of the eligible-pool explanation, from the whole library down to
// the songs kept out of the vocal pool.
enum class PoolStageId {
    catalog,
    mixReady,
    inActivePlaylists,
    hidden,
    residentNow,
    instrumentalOnly,
    stillPreparing,
    mainOnly,
    stemFeatures,
    metadataUnreadable,
};

// "PoolStageId.hidden" and so on.
[[nodiscard]] QString poolStageIdText(PoolStageId id);
