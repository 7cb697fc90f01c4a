#pragma once

#include "models/onboarding/systemic_failure_kind.h"

#include <QString>
#include <QStringList>

#include <optional>

struct EngineCapabilityReport;
struct ScanProgressState;

// One cause shared by a scan's failures: a broken installation, the network,
// the cloud analysis that never came, or one error repeated across files.
struct SystemicScanFailure {
    SystemicFailureKind kind = SystemicFailureKind::unknown;
    // The degraded engine capabilities behind an `install` failure, each once,
    // in the engine's order; empty when the failure was read from the errors.
    QStringList items;

    bool operator==(const SystemicScanFailure&) const = default;
};

// The leading exception name of an engine error text ("ModuleNotFoundError"
// of "ModuleNotFoundError: no module named torch"), or none.
[[nodiscard]] std::optional<QString> scanFailureExceptionName(const QString& error);

// The shared cause of a scan's failures, or none when they do not share one:
// the engine's own report of degraded capabilities first, then the error
// that most failed files began with.
[[nodiscard]] std::optional<SystemicScanFailure> classifySystemicScanFailure(const ScanProgressState& state,
                                                                             const EngineCapabilityReport& report);
