#pragma once

#include "models/engine/update_check_result.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// A get_update_check reply as the update nudge reads it.
struct UpdateCheckReply {
    // A "success" with a known verdict; an unusable reply carries no result
    // and no notice, and clears the nudge.
    bool usable = false;
    std::optional<UpdateCheckResult> result;
    std::optional<QString> notice;  // trimmed, none when blank
    // What made the reply unusable, or a "behind" verdict's versions
    // unreadable, with the reply's text, for the log.
    std::optional<QString> problem;

    // Never fails: what it cannot read is the `problem`.
    static UpdateCheckReply fromJson(simdjson::dom::object reply);
    bool operator==(const UpdateCheckReply&) const = default;
};
