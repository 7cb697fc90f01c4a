#pragma once

#include "models/onboarding/library_resume_state.h"
#include "models/onboarding/scan_preparation.h"
#include "models/onboarding/scan_summary.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A "get_scan_status" reply. Only a "success" one is read further: its
// resume report, whether a scan runs and the preparation block it reports,
// and the summary of the last finished scan. Read leniently.
struct ScanStatusReply {
    bool success = false;
    QString status;  // the reply's "status", for the log
    std::optional<LibraryResumeState> resume;  // see `libraryResumeOf`
    bool running = false;
    std::optional<QString> progressEventId;  // non-empty
    std::optional<ScanPreparation> preparation;  // a "prepare" object
    std::optional<ScanSummary> summary;          // a "summary" object
    // The folder the reply names, whatever its status (see `scanStatusDirectory`).
    std::optional<QString> directory;

    static ScanStatusReply fromJson(simdjson::dom::object json);
};
