#pragma once

#include "models/pool/pool_wire_exception.h"
#include "models/pool/tier_stage_key.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <array>
#include <optional>

// Counts of songs kept out of the vocal pool by preparation tier, with the
// keys the engine sent (a key sent as null is reported without a count).
class TierExclusionStages final {
public:
    TierExclusionStages() = default;  // the empty value: nothing reported

    // Takes the `eligible` value of a mix status reply, whatever its type.
    static Expected<TierExclusionStages, PoolWireException> fromWire(std::optional<simdjson::dom::element> eligible);

    [[nodiscard]] bool reports(TierStageKey key) const { return _reported[index(key)]; }
    [[nodiscard]] std::optional<qint64> count(TierStageKey key) const { return _counts[index(key)]; }
    [[nodiscard]] bool isEmpty() const;

    bool operator==(const TierExclusionStages&) const = default;

private:
    static std::size_t index(TierStageKey key) { return std::size_t(key); }

    std::array<std::optional<qint64>, kTierStageKeys.size()> _counts{};
    std::array<bool, kTierStageKeys.size()> _reported{};
};
