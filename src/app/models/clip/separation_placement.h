#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// Where the engine separates stems: its code ("local_gpu",
// "local_cpu_no_offload", "local_cpu_offload_would_duplicate", …) and why.
struct SeparationPlacement {
    QString code;    // as the engine sent it
    QString reason;  // trimmed

    // None unless `value` is an object whose `code` and `reason` are texts
    // that are not blank.
    static std::optional<SeparationPlacement> fromJson(simdjson::dom::element value);

    [[nodiscard]] QString toString() const { return QStringLiteral("SeparationPlacement(") + code + QStringLiteral(")"); }

    bool operator==(const SeparationPlacement&) const = default;
};
