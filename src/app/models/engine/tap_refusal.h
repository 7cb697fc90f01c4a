#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The engine's reasons for refusing a gesture, each a non-empty text or none.
struct TapRefusal {
    std::optional<QString> code;
    std::optional<QString> laneBedReason;
    std::optional<QString> message;

    // Never fails: a reason that is not a non-empty text is none.
    static TapRefusal fromReply(simdjson::dom::object reply);

    [[nodiscard]] QString toString() const;
};
