#pragma once

#include "models/mix/generation_backpressure_report.h"

#include <QString>

#include <optional>

// The engine's generation backpressure as its events told it, with the
// counters the one-shot notices compare; the counters only grow.
class GenerationBackpressure final {
public:
    static inline const QString kHealthy = QStringLiteral("healthy");
    static inline const QString kDistress = QStringLiteral("distress");
    static inline const QString kForcedExitNoCandidate = QStringLiteral("forced_exit_no_candidate");

    // Applies one report; answers whether listeners should hear of it.
    bool apply(const GenerationBackpressureReport& report);

    [[nodiscard]] const QString& state() const { return _state; }
    [[nodiscard]] qint64 distressCount() const { return _distressCount; }
    [[nodiscard]] bool secondaryMainsShed() const { return _secondaryMainsShed; }
    [[nodiscard]] qint64 secondaryMainsShedCount() const { return _secondaryMainsShedCount; }
    [[nodiscard]] const std::optional<QString>& trigger() const { return _trigger; }
    [[nodiscard]] std::optional<bool> fillShedActive() const { return _fillShedActive; }
    [[nodiscard]] const std::optional<QString>& fillShedReason() const { return _fillShedReason; }
    [[nodiscard]] std::optional<bool> famineActive() const { return _famineActive; }
    [[nodiscard]] std::optional<bool> backboneStallActive() const { return _stallActive; }
    [[nodiscard]] const std::optional<QString>& backboneStallReason() const { return _stallReason; }
    [[nodiscard]] qint64 backboneStallCount() const { return _stallCount; }
    // The main lane stalls because no song can follow the current one.
    [[nodiscard]] bool mainScopeExhausted() const;

private:
    bool applyStall(const GenerationBackpressureReport& report);

    QString _state = kHealthy;
    qint64 _distressCount = 0;
    bool _secondaryMainsShed = false;
    qint64 _secondaryMainsShedCount = 0;
    std::optional<QString> _trigger;
    std::optional<bool> _fillShedActive;
    std::optional<QString> _fillShedReason;
    std::optional<bool> _famineActive;
    std::optional<bool> _stallActive;
    std::optional<QString> _stallReason;
    qint64 _stallCount = 0;
};
