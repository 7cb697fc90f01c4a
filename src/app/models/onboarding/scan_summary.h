#pragma once

#include "models/onboarding/scan_counters.h"
#include "models/onboarding/scan_file_failure.h"
#include "utils/json_dom_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The "summary" of a finished scan (a "success" scan reply reads the same
// way): its counters, the files that failed and the extensions it passed
// over, or the failure of the scan. Read leniently.
struct ScanSummary {
    bool failed = false;  // "status" is "error"
    std::optional<QString> code;
    std::optional<QString> message;  // "message" when present, else "error_message"; non-empty
    ScanCounters counters;
    // "analyze_errors" then "localize_errors"; entries that are no object are passed over.
    QList<ScanFileFailure> fileFailures;
    // The keys of an "unsupported_by_ext" object, sorted.
    std::optional<QStringList> unsupportedExts;

    static ScanSummary fromJson(simdjson::dom::object json);
};
