#pragma once

#include "models/engine/acs_window_report.h"
#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "state/published_value.h"

#include <QObject>
#include <QString>

class Clock;
class EngineFrame;
class EngineInbound;

// What the engine says of its own health, published for the screens: the
// start-up of its mix worker, its capability report and its degraded audio
// selection windows. Each value notifies only when it really changes.
class EngineHealth final : public QObject {
    Q_OBJECT

public:
    EngineHealth(Clock& clock, EngineInbound& inbound, QObject* parent = nullptr);

    [[nodiscard]] const PublishedValue<EngineStartupStatus>& engineStartup() const { return _engineStartup; }
    [[nodiscard]] const PublishedValue<EngineCapabilityReport>& engineCapabilities() const { return _engineCapabilities; }
    [[nodiscard]] const PublishedValue<AcsWindowReport>& acsWindows() const { return _acsWindows; }

    // A frame with the code "worker_unavailable": the worker is (still) starting.
    void noteWorkerUnavailable(const EngineFrame& frame);
    void noteMixWorkerHealth(const QString& health);
    void clearWorkerHealth();

private:
    // The engine's capability reply: the worker is up, and the report is news.
    void applyCapabilities(const EngineFrame& frame);
    // The mix worker's health; other workers' pushes are not ours.
    bool applyWorkerHealth(const EngineFrame& frame);
    // One audio selection window collapsed or recovered.
    bool applyAcsDegraded(const EngineFrame& frame);

    EngineInbound& _inbound;

    Clock& _clock;
    PublishedValue<EngineStartupStatus> _engineStartup;
    PublishedValue<EngineCapabilityReport> _engineCapabilities;
    PublishedValue<AcsWindowReport> _acsWindows;
};
