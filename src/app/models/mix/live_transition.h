#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The transition the engine is performing now, from a transition event.
struct LiveTransition {
    QString transitionId;  // never empty
    std::optional<qint64> sourceCompsegIndex;
    std::optional<qint64> targetCompsegIndex;
    std::optional<QString> mashupType;

    // None unless `transition_id` is non-empty text; indices that are numbers
    // are cut to integers, anything else is absent.
    static std::optional<LiveTransition> fromEvent(simdjson::dom::object event);

    // "LiveTransition(id, source→target, type)", an absent value as "null".
    [[nodiscard]] QString toString() const;

    bool operator==(const LiveTransition&) const = default;
};
