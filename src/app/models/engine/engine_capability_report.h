#pragma once

#include "models/clip/separation_placement.h"
#include "models/engine/degraded_capability.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>
#include <vector>

// What the engine says about its own capabilities: which do not work, how far
// its probe got, and where it separates stems.
struct EngineCapabilityReport {
    static inline const QString kUnknownPhase = QStringLiteral("unknown");
    static inline const QString kCompletePhase = QStringLiteral("complete");

    std::vector<DegradedCapability> degraded;  // in the engine's order
    QString phase = kUnknownPhase;             // the engine's `capability_probe`
    std::optional<SeparationPlacement> separationPlacement;

    // None when the reply carries no capability information at all, so the
    // published report stays as it is.
    static std::optional<EngineCapabilityReport> fromCapabilitiesReply(simdjson::dom::object reply);

    [[nodiscard]] bool probeComplete() const { return phase == kCompletePhase; }
    // A probe that has not completed never reports degradation.
    [[nodiscard]] bool reportsDegradation() const { return probeComplete() && !degraded.empty(); }
    [[nodiscard]] QString degradedBannerText() const;
    [[nodiscard]] QString toString() const;

    bool operator==(const EngineCapabilityReport&) const = default;
};
