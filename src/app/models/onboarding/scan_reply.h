#pragma once

#include "models/onboarding/scan_summary.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The "scan_and_match_library" reply: "started" or "already_running" with
// the id of the scan's pushes, "success" with the finished scan read as its
// summary, or a failure with its code and message. Read leniently.
struct ScanReply {
    std::optional<QString> status;
    std::optional<QString> progressEventId;  // non-empty
    ScanSummary summary;

    static ScanReply fromJson(simdjson::dom::object json);

    // The engine took the scan on: it started, was already running or is done.
    [[nodiscard]] bool accepted() const
    {
        return status == u"started" || status == u"already_running" || status == u"success";
    }
};
