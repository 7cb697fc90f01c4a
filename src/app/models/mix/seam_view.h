#pragma once

#include "models/library_query/number_map.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <optional>

// The engine's rating of the seam of one section.
struct SeamView {
    NumberMap ratings;     // per criterion, e.g. "tempo_rating"
    double baseRating = 0.0;
    bool rated = false;    // false: the base rating is an estimate that was never rated
    NumberMap thresholds;  // cut-offs that go with the ratings, e.g. "secondary_main_display"

    // No value in, no value out; only a `base_rating` that is present and not a
    // number fails (the maps drop what they cannot read).
    static Expected<std::optional<SeamView>, DecodeError> fromJson(std::optional<simdjson::dom::element> json);
    static Expected<std::optional<SeamView>, DecodeError> fromJson(std::optional<simdjson::dom::element> json,
                                                                   JsonStringPool& names);
    bool operator==(const SeamView&) const = default;
};
