#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <optional>

// One regenerated version of a section, offered during a regenerate run.
struct CompsegAlternative {
    qint64 alternativeIndex = 0;
    qint64 rngSeed = 0;  // reproduces the alternative; the apply request sends it back
    double wallS = 0.0;  // seconds the engine spent making it
    std::optional<double> qualityScore;
    std::optional<double> meanRating;
    std::optional<JsonValue> compsegJson;  // the engine's own description, as received

    // No value unless `alternative_index` and `rng_seed` are JSON integers (a
    // real such as 3.0 does not count); optional keys of another type read as
    // their defaults.
    static std::optional<CompsegAlternative> fromJson(simdjson::dom::element json);
    [[nodiscard]] OrderedJson toJson() const;

    bool operator==(const CompsegAlternative&) const = default;
};
