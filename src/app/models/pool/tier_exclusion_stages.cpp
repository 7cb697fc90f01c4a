/*
 * Reads the tier counts in two passes over the same keys: first which keys are present, then their
 * values. Both arrays are indexed by the enum's value, so presence and count stay separate facts
 * about one key.
 */
#include "models/pool/tier_exclusion_stages.h"

#include "models/pool/eligible_count.h"
#include "utils/json_object_reader.h"

#include <algorithm>
#include <simdjson.h>

Expected<TierExclusionStages, PoolWireException> TierExclusionStages::fromWire(
    std::optional<simdjson::dom::element> eligible)
{
    TierExclusionStages stages;
    // A missing block, or one of another type, is no error: it gives the empty value.
    if (!eligible || !eligible->is_object())
        return stages;
    const JsonObjectReader reader(eligible->get_object().value_unsafe());
    for (const TierStageKey key : kTierStageKeys)
        stages._reported[index(key)] = reader.contains(tierStageWireKey(key));
    if (stages.isEmpty())
        return stages;
    for (const TierStageKey key : kTierStageKeys) {
        const auto count = readEligibleCount(reader.object(), tierStageWireKey(key));
        // One unusable count discards the whole result, counts already read included.
        if (!count)
            return count.error();
        stages._counts[index(key)] = *count;
    }
    return stages;
}

bool TierExclusionStages::isEmpty() const
{
    return std::none_of(_reported.begin(), _reported.end(), [](bool reported) { return reported; });
}
