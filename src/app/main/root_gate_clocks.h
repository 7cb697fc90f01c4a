#pragma once

#include "models/engine/engine_startup_status.h"
#include "platform/scheduled_timer.h"
#include "state/change_notifier.h"

#include <QString>

#include <functional>

class Clock;

// The connection as the user sees it: the address the clocks were armed
// for, and what the connect, hint, drop-grace, worker-stall and update
// clocks have found out. One `changed()` per step that moved a flag.
class RootGateClocks final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr qint64 kLanConnectTimeoutMs = 8'000;
    static constexpr qint64 kLoopbackConnectTimeoutMs = 180'000;
    static constexpr qint64 kHintMs = 4'000;
    static constexpr qint64 kDropGraceMs = 120'000;
    static constexpr qint64 kWorkerStallMs = 240'000;
    static constexpr qint64 kUpdateNudgeIntervalMs = 3'600'000;

    explicit RootGateClocks(Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] const QString& targetAddress() const { return _targetAddress; }
    [[nodiscard]] bool connectTimedOut() const { return _connectTimedOut; }
    [[nodiscard]] bool localEngineHint() const { return _localEngineHint; }
    [[nodiscard]] bool hasConnected() const { return _hasConnected; }
    [[nodiscard]] bool dropGraceExpired() const { return _dropGraceExpired; }
    [[nodiscard]] bool workerStalled() const { return _workerStalled; }
    [[nodiscard]] const EngineStartupStatus& engineStartup() const { return _engineStartup; }
    [[nodiscard]] bool isConnectClockRunning() const { return _connectTimer.isActive(); }
    // What the clocks run on; pages the gate shows time their own waits on it.
    [[nodiscard]] Clock& clock() const { return _clock; }

    // Clears the attempt's flags, runs `dial` when given and restarts the
    // connect clock (longer for an engine on this computer) and the hint clock.
    void arm(const QString& address, const std::function<void()>& dial = {});
    // The link moved to another address and dials it itself.
    void adoptSupersededAddress(const QString& address);
    // Every notification of the mix store, with its connection status.
    void applyConnectionStatus(const QString& wsStatus);
    // `notify` is off for the value taken when the gate starts.
    void applyEngineStartup(const EngineStartupStatus& status, bool notify = true);
    // Runs `refresh` every hour from now on, connected or not.
    void startUpdateNudge(std::function<void()> refresh);

private:
    Clock& _clock;
    QString _targetAddress = QStringLiteral("localhost:6789");
    bool _connectTimedOut = false;
    bool _localEngineHint = false;
    bool _hasConnected = false;
    bool _dropGraceExpired = false;
    bool _workerStalled = false;
    // A grace clock that fired stays "armed" until the next connection or arming.
    bool _dropGraceArmed = false;
    // Likewise a stall clock that fired, until a status says the worker is not starting.
    bool _workerStallArmed = false;
    EngineStartupStatus _engineStartup;
    ScheduledTimer _connectTimer;
    ScheduledTimer _hintTimer;
    ScheduledTimer _dropGraceTimer;
    ScheduledTimer _workerStallTimer;
    ScheduledTimer _updateNudgeTimer;
};
