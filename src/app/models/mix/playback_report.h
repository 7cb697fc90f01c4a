#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// One playback report of the engine (`current_downbeat`, `active_lane_id`,
// `bpm`), read in full before any of it is applied.
struct PlaybackReport {
    std::optional<QString> activeLaneId;  // always a canonical lane id
    std::optional<double> currentDownbeat;
    std::optional<double> bpm;  // as reported; the store keeps only a tempo above 0

    // A present key of the wrong kind fails with its name; a lane id that is
    // none of the three lanes raises `ArgumentError`.
    static Expected<PlaybackReport, DecodeError> fromJson(simdjson::dom::object playback);
};
