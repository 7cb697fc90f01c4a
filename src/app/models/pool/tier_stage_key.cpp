/*
 * Maps each tier key to its name in the engine's JSON, which must match exactly for the key to be
 * found there.
 */
#include "models/pool/tier_stage_key.h"

std::string_view tierStageWireKey(TierStageKey key)
{
    switch (key) {
    case TierStageKey::stillPreparing: return "still_preparing_excluded";
    case TierStageKey::mainOnly: return "main_only_excluded";
    case TierStageKey::stemFeatures: return "stem_features_excluded";
    case TierStageKey::metadataUnreadable: return "metadata_unreadable_excluded";
    case TierStageKey::lightWithMashableParts: return "light_with_mashable_parts";
    }
    return {};
}
