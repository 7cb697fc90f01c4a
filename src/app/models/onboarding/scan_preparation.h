#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The song preparation after a scan, as a preparation push or the "prepare"
// block of a status reply gives it: counts, the last failure kind and
// streak, the engine's time estimates and its caveats. Read leniently.
struct ScanPreparation {
    std::optional<qint64> total;      // "prepare_total"
    std::optional<qint64> done;       // "prepare_done"
    std::optional<qint64> failed;     // "prepare_failed"
    std::optional<qint64> remaining;  // "prepare_remaining"
    std::optional<QString> failureKind;  // "prepare_failure_kind", non-empty
    std::optional<qint64> failureStreak;
    std::optional<double> secondsPerItem;
    std::optional<double> etaSeconds;
    std::optional<double> etaLowSeconds;
    std::optional<double> etaHighSeconds;
    bool etaPartial = false;
    bool separationPending = false;
    bool separationUnmeasured = false;
    qint64 untimedSongs = 0;

    static ScanPreparation fromJson(simdjson::dom::object json);
};
