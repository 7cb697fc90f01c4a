#pragma once

#include "models/mix/affordance_status.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <QString>

#include <optional>

// The outcome of a switch to an alternative main song, with the reply kept
// whole so a caller can word an `error` from its refusal fields.
struct AffordanceResult {
    AffordanceStatus status = AffordanceStatus::error;
    std::optional<QString> role;
    std::optional<QString> message;
    std::optional<JsonValue> reply;

    // Fails only for a `role` or `message` that is present and not a string.
    static Expected<AffordanceResult, DecodeError> fromResponse(simdjson::dom::element reply);
    static AffordanceResult busy(const std::optional<QString>& heldBy);
    static const AffordanceResult& transportFailed();

    bool operator==(const AffordanceResult&) const = default;
};
