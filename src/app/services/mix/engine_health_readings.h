#pragma once

#include "models/engine/acs_window_report.h"
#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "state/published_value.h"

#include <optional>

class ProviderRegistry;

// The engine's start-up status, capability report and degraded selection
// windows as the engine link keeps them, for the health banners of the mix
// page and the request page's playlist notice.
struct EngineHealthReadings {
    const PublishedValue<EngineStartupStatus>* startup = nullptr;
    const PublishedValue<EngineCapabilityReport>* capabilities = nullptr;
    const PublishedValue<AcsWindowReport>* acsWindows = nullptr;

    // Those of the published engine link; none without one.
    [[nodiscard]] static std::optional<EngineHealthReadings> from(const ProviderRegistry& providers);
};
