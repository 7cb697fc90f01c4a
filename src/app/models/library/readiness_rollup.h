#pragma once

#include "utils/expected.h"
#include "utils/format_error.h"
#include "utils/json_dom_fwd.h"

#include <optional>

// How much of the library is ready, as a get_readiness reply (or the boot
// state's readiness band of the same shape) gives it.
struct ReadinessRollup {
    qint64 total = 0;
    qint64 metadataReady = 0;
    qint64 mixReady = 0;
    qint64 lyricsComplete = 0;
    qint64 lyricsPending = 0;
    qint64 lyricsFailed = 0;
    qint64 errored = 0;
    std::optional<qint64> mainReady;
    // The engine is still counting.
    bool warming = false;
    // Warming with no "mix_ready" yet: only the total is known.
    bool onlyTotal = false;

    // The whole roll-up is read: a refused envelope or a missing or
    // non-numeric count fails with the sentence naming it.
    static Expected<ReadinessRollup, FormatError> fromReply(simdjson::dom::element json);
    bool operator==(const ReadinessRollup&) const = default;
};
