#pragma once

#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "state/published_value.h"

#include <optional>

class ProviderRegistry;

// The engine's start-up status and capability report as the engine link
// keeps them, for the mix page's health banners.
struct EngineHealthReadings {
    const PublishedValue<EngineStartupStatus>* startup = nullptr;
    const PublishedValue<EngineCapabilityReport>* capabilities = nullptr;

    // Those of the published engine link; none without one.
    [[nodiscard]] static std::optional<EngineHealthReadings> from(const ProviderRegistry& providers);
};
