#pragma once

#include "models/library/processing_manifest.h"

#include <QString>

#include <optional>

// A "processing_progress" push (or a manifest reply): the manifest members
// and, for one song, the stage it reached with the fault and remedy of a
// failure. Read member by member like the manifest; reading never fails.
struct ProcessingProgress {
    ProcessingManifest manifest;
    bool faultGaveUp = false;       // "fault_kind" is "gave_up"
    std::optional<QString> clipId;  // non-empty text
    std::optional<QString> stage;
    bool namesHalt = false;         // "halted" is present
    std::optional<QString> fault;   // non-empty text
    std::optional<QString> remedy;  // not blank, untrimmed
    // For a "phase" stage: its "phase", "index" and "of", and their text for the log.
    ProcessingManifest::Phase envelope;
    QString envelopeText;

    static ProcessingProgress fromJson(simdjson::dom::object json);
};
