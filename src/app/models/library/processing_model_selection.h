#pragma once

#include <QString>

#include "utils/json_dom_fwd.h"

#include <optional>

// The model the engine runs for one kind of work, and on which device.
struct ProcessingModelSelection {
    std::optional<QString> qualityClass;  // "high", "medium", "low"
    QString backend;                      // "cpu", "cuda", "mps", "rocm", "vulkan"
    std::optional<QString> gpuVendor;     // for "vulkan" only: "amd", "nvidia"
    std::optional<QString> gpuFallbackCode;

    // Throws `PostureWireException`.
    static ProcessingModelSelection fromWire(simdjson::dom::element value);

    [[nodiscard]] QString deviceLabel() const;
    // Why songs are prepared on the processor, for a known fallback code.
    [[nodiscard]] std::optional<QString> fallbackLine() const;

    bool operator==(const ProcessingModelSelection&) const = default;
};
