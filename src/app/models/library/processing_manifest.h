#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <QString>

#include <optional>

// The manifest members of the host's catalogue preparation, as a
// "processing_progress" or "readiness_snapshot" push or a
// get_catalog_processing_state reply carries them. Each member is read on
// its own: one of the wrong type reads as absent, so reading never fails.
struct ProcessingManifest {
    // The batch phase: each member as the engine gave it, none when unusable.
    struct Phase {
        std::optional<QString> name;  // non-blank text
        std::optional<qint64> index;
        std::optional<qint64> total;
    };

    std::optional<qint64> pending;
    std::optional<qint64> inProgress;
    std::optional<qint64> done;
    std::optional<qint64> failed;
    std::optional<double> etaSeconds;
    std::optional<bool> live;
    std::optional<bool> userStopped;
    std::optional<JsonValue> etaCalibration;  // an object only
    // Outer: the key is present (null included); inner: its non-blank text.
    std::optional<std::optional<QString>> halted;
    std::optional<std::optional<QString>> haltReason;
    std::optional<std::optional<QString>> skipped;
    // "not_before" is present: whether it is an object whose "reason" is "gave_up".
    std::optional<bool> notBeforeGaveUp;
    // "gave_up" is present: its count when that is an integer of at least 0,
    // else `invalidGaveUp` holds the value's text for the log.
    std::optional<qint64> gaveUp;
    std::optional<QString> invalidGaveUp;
    // "phase", "phase_index" and "phase_total" are all present.
    std::optional<Phase> phase;

    static ProcessingManifest fromJson(simdjson::dom::object json);
};
