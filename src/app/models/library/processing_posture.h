#pragma once

#include "models/library/processing_models.h"

#include <QString>

#include "utils/json_dom_fwd.h"

#include <optional>

// How the engine prepares songs: its posture, the switchable flags and the
// devices its models run on, read strictly from a get_processing_posture reply.
struct ProcessingPosture {
    QString posture;  // "full", "fast_start", "pinned_main_only", "main_only_host"
    bool pinMainOnly = false;
    bool fastStartLightIntake = false;
    bool lightAdmissionActive = false;
    std::optional<bool> idleProcessingEnabled;
    std::optional<bool> processAllAsap;
    std::optional<ProcessingModels> processingModels;
    std::optional<qint64> gpuRedoPending;

    // Throws `PostureWireException` naming the first field that is wrong.
    static ProcessingPosture fromWire(simdjson::dom::object reply);

    [[nodiscard]] bool isMainOnlyHost() const { return posture == QStringLiteral("main_only_host"); }
    [[nodiscard]] bool isPinnedMainOnly() const { return posture == QStringLiteral("pinned_main_only"); }
    [[nodiscard]] bool isMainOnly() const { return isMainOnlyHost() || isPinnedMainOnly(); }

    bool operator==(const ProcessingPosture&) const = default;
};
