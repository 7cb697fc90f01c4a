/*
 * Turns link and worker status into the flags that the gate's pages are chosen by, with timers
 * that set a flag and notify when they run out. Arming resets one connection attempt and starts
 * its connect and hint timers; later statuses stop the connect timer or start the drop grace.
 * Worker status drives the stall timer independently of arming.
 */
#include "main/root_gate_clocks.h"

#include "services/discovery/local_lan_address.h"
#include "state/mix_store.h"
#include "utils/app_log.h"

RootGateClocks::RootGateClocks(Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _clock(clock)
    , _connectTimer(clock)
    , _hintTimer(clock)
    , _dropGraceTimer(clock)
    , _workerStallTimer(clock)
    , _updateNudgeTimer(clock)
{
}

void RootGateClocks::arm(const QString& address, const std::function<void()>& dial)
{
    _targetAddress = address;
    _connectTimedOut = false;
    _localEngineHint = false;
    _hasConnected = false;
    _dropGraceExpired = false;
    notifyChanged();
    _dropGraceTimer.stop();
    _dropGraceArmed = false;
    if (dial)
        dial();
    // A loopback address gets 180 seconds before the attempt counts as timed out, another address
    // 8.
    const qint64 connectMs =
        LocalLanAddress::addressIsLoopbackHost(address) ? kLoopbackConnectTimeoutMs : kLanConnectTimeoutMs;
    _connectTimer.start(connectMs, [this] {
        _connectTimedOut = true;
        notifyChanged();
    });
    _hintTimer.start(kHintMs, [this] {
        _localEngineHint = true;
        notifyChanged();
    });
}

void RootGateClocks::adoptSupersededAddress(const QString& address)
{
    // Arming again for the same address would clear `_hasConnected` and restart the running
    // timers.
    if (address == _targetAddress)
        return;
    AppLog::i(QStringLiteral("root-gate"), QStringLiteral("the socket was superseded onto ") + address
                                               + QStringLiteral(" — re-arming the connect clocks for the new target"));
    arm(address);
}

void RootGateClocks::applyConnectionStatus(const QString& wsStatus)
{
    if (wsStatus != MixStore::kStatusConnected) {
        // Grace needs an earlier connection. Repeated statuses do not extend it: a drop at 0 s and
        // another status at 60 s still expire at 120 s.
        if (_hasConnected && !_dropGraceArmed) {
            _dropGraceArmed = true;
            _dropGraceTimer.start(kDropGraceMs, [this] {
                _dropGraceExpired = true;
                notifyChanged();
            });
        }
        return;
    }
    _dropGraceTimer.stop();
    _dropGraceArmed = false;
    bool dirty = false;
    if (!_hasConnected || _dropGraceExpired) {
        _hasConnected = true;
        _dropGraceExpired = false;
        dirty = true;
    }
    _connectTimer.stop();
    if (_connectTimedOut) {
        _connectTimedOut = false;
        dirty = true;
    }
    if (dirty)
        notifyChanged();
}

void RootGateClocks::applyEngineStartup(const EngineStartupStatus& status, bool notify)
{
    if (!status.workerStarting) {
        _workerStallTimer.stop();
        _workerStallArmed = false;
    } else if (!_workerStallArmed) {
        // Armed once per start, so repeated "starting" statuses do not push the 240 seconds back.
        _workerStallArmed = true;
        _workerStallTimer.start(kWorkerStallMs, [this] {
            _workerStalled = true;
            notifyChanged();
        });
    }
    _engineStartup = status;
    if (!status.workerStarting)
        _workerStalled = false;
    if (notify)
        notifyChanged();
}

void RootGateClocks::startUpdateNudge(std::function<void()> refresh)
{
    _updateNudgeTimer.startRepeating(kUpdateNudgeIntervalMs, std::move(refresh));
}
