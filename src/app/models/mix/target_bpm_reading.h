#pragma once

#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The target tempo as the engine reports it.
struct TargetBpmReading {
    QString mode;  // "fixed", "auto", or the engine's own mode text
    std::optional<double> bpm;

    // Lenient: the tempo is `target_bpm` when it is a number; the mode is
    // `mode` when it is a string, else "fixed" with a tempo and "auto" without.
    static TargetBpmReading fromResponse(simdjson::dom::element reply);
    // Strict: the same reading, but a `target_bpm` that is no number or a
    // `mode` that is no string fails (null reads as absent).
    static Expected<TargetBpmReading, DecodeError> fromJson(simdjson::dom::element reply);

    [[nodiscard]] bool isAuto() const { return mode != QStringLiteral("fixed"); }
    [[nodiscard]] QString toString() const;
    bool operator==(const TargetBpmReading&) const = default;
};
