#pragma once

#include "models/engine/connect_retry_status.h"
#include "platform/app_lifecycle_state.h"
#include "platform/scheduled_timer.h"
#include "services/discovery/host_address.h"
#include "state/published_value.h"

#include <QObject>
#include <QString>

#include <optional>

class Clock;
class EngineDialer;
class EngineHealth;
class EngineHeartbeat;
class EngineInbound;
class EngineRequests;
class HostIdentity;
class LanRediscovery;
class LinkState;

// Keeps the link connected for as long as nobody asks it to stop. It dials
// through the dialer, tears a socket's state down in a fixed order when it
// drops, redials with a back-off doubling from 5 s to 60 s, sweeps every
// 5 s for a dead or missing socket, checks the socket after the application
// resumes, and owns the requested close.
class LinkSupervisor final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kInitialReconnectDelayMs = 5'000;
    static constexpr qint64 kMaxReconnectDelayMs = 60'000;
    static constexpr qint64 kLivenessSweepMs = 5'000;
    static constexpr qint64 kResumeProbeMs = 2'000;
    // Resumes closer together than this are one resume.
    static constexpr qint64 kResumeDebounceMs = 1'000;

    LinkSupervisor(LinkState& state, EngineDialer& dialer, EngineRequests& requests, EngineInbound& inbound,
                   EngineHeartbeat& heartbeat, EngineHealth& health, LanRediscovery& rediscovery, HostIdentity& hostIdentity,
                   Clock& clock, QObject* parent = nullptr);

    // Points the link at host:port and dials it; redials until `requestClose`.
    void connectTo(const QString& host, int port);
    // The requested close: no attempt follows until `connectTo` again.
    void requestClose();
    // Following the application's life cycle; only `resumed` matters here.
    void didChangeAppLifecycleState(AppLifecycleState state);
    // Tears the socket down and, unless a close was asked for, redials.
    void recoverFromDrop();

    [[nodiscard]] const PublishedValue<ConnectRetryStatus>& connectRetry() const { return _connectRetry; }

signals:
    // The link is about to dial this "host:port" (every connect).
    void connecting(const QString& address);
    // The address to show while connecting: every connect.
    void addressShown(const QString& address);
    // The link dials another address than the saved one (a LAN move).
    void addressChanged(const QString& address);
    // The socket that dropped, with its close code and reason when it had them.
    void socketClosed(std::optional<int> code, std::optional<QString> reason);
    // A socket's state was torn down: every attempt starts with this, every
    // drop and the requested close end with it.
    void socketReset();

private:
    void dial();
    void onConnected();
    void onAttemptCouldNotStart();
    void onHandshakeTimedOut(const QString& url);
    void onTransportError(const QString& error);
    void moveTo(const HostAddress& address, const QString& found);
    void scheduleReconnect();
    void cleanup();
    void sweepLiveness();
    void attachLifecycleObserver();
    void detachLifecycleObserver();
    void onAppResumed();

    LinkState& _state;
    EngineDialer& _dialer;
    EngineRequests& _requests;
    EngineInbound& _inbound;
    EngineHeartbeat& _heartbeat;
    EngineHealth& _health;
    LanRediscovery& _rediscovery;
    HostIdentity& _hostIdentity;
    Clock& _clock;
    qint64 _reconnectDelayMs = kInitialReconnectDelayMs;
    ScheduledTimer _reconnectTimer;
    ScheduledTimer _livenessTimer;
    ScheduledTimer _resumeProbeTimer;
    bool _lifecycleObserverAttached = false;
    std::optional<qint64> _lastResumeMs;  // monotonic
    PublishedValue<ConnectRetryStatus> _connectRetry;
};
