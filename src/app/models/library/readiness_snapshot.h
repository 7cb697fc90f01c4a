#pragma once

#include "utils/expected.h"
#include "utils/format_error.h"
#include "utils/json_dom_fwd.h"

#include <optional>

// The `readiness` object of a pushed readiness snapshot.
struct ReadinessSnapshot {
    qint64 total = 0;
    qint64 metadataReady = 0;
    qint64 mixReady = 0;
    std::optional<qint64> mainReady;

    // A count that is missing or not a number fails with the sentence naming it.
    static Expected<ReadinessSnapshot, FormatError> fromJson(simdjson::dom::object readiness);
    bool operator==(const ReadinessSnapshot&) const = default;
};
