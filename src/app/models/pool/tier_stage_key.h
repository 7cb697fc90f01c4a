#pragma once

#include <array>
#include <string_view>

// The reasons songs are kept out of the vocal pool, by preparation tier.
enum class TierStageKey {
    stillPreparing,
    mainOnly,
    stemFeatures,
    metadataUnreadable,
    lightWithMashableParts,  // of the excluded songs, those that can still play under other songs' vocals
};

inline constexpr std::array<TierStageKey, 5> kTierStageKeys{
    TierStageKey::stillPreparing, TierStageKey::mainOnly, TierStageKey::stemFeatures,
    TierStageKey::metadataUnreadable, TierStageKey::lightWithMashableParts};

[[nodiscard]] std::string_view tierStageWireKey(TierStageKey key);
