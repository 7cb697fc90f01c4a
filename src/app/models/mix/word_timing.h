#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

// One word of a lyric line, in downbeats on the mix timeline.
struct WordTiming {
    double startDownbeat = 0.0;
    double endDownbeat = 0.0;
    double c = 0.0;  // the engine's third per-word value, kept as received

    static Expected<WordTiming, DecodeError> fromJson(simdjson::dom::element json);
    bool operator==(const WordTiming&) const = default;
};
