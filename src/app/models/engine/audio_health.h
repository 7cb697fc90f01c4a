#pragma once

#include <QString>

#include "utils/json_dom_fwd.h"

#include <optional>

// What the engine reports of its audio output, read leniently: a field that
// is missing or of another type counts as the calm value.
struct AudioHealth {
    bool outputDegraded = false;  // `audio_output_degraded` exactly true
    bool recovering = false;      // `stream_recovery`.`consecutive_failures` a number above 0
    std::optional<QString> deviceName;  // `stream_config`.`device_name` when it is a text
    bool streamOpen = false;      // `stream_open` exactly true

    static AudioHealth fromWire(simdjson::dom::object health);

    bool operator==(const AudioHealth&) const = default;
};
