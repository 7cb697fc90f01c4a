// Keeping the link up for as long as nobody asks it to stop: drop recovery,
// the back-off between attempts, the ordered tear-down of a socket, the
// requested close, the periodic sweep and the check after a resume.

#include "services/engine_link/web_socket_service.h"

#include "platform/app_lifecycle.h"
#include "platform/clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_channel.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/text_form.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("ws");

}  // namespace

// Shared by the beat, the sweep and the resume probe. The close code and reason are read first,
// because cleanup() lets go of the channel.
void WebSocketService::recoverFromDrop()
{
    std::optional<int> closeCode;
    std::optional<QString> closeReason;
    if (_channel) {
        closeCode = _channel->closeCode();
        closeReason = _channel->closeReason();
    }
    cleanup();
    rollBackUnconfirmedSupersede();
    // The hook may ask for a disconnect (a guest whose host revoked access).
    if (const SocketClosedHook hook = _onSocketClosed)
        hook(closeCode, closeReason);
    // Tested after the hook, since a disconnect() made inside it sets this flag and must prevent
    // the redial.
    if (_intentionalClose)
        return;
    writeStatus(MixStore::kStatusReconnecting);
    // Must follow cleanup(), which stops _reconnectTimer.
    scheduleReconnect();
}

// Waits for the current delay, then doubles it for next time: a wait of 1000 ms is followed by
// 2000, then 4000, up to kMaxReconnectDelayMs.
void WebSocketService::scheduleReconnect()
{
    const qint64 delayMs = _reconnectDelayMs;
    _reconnectTimer.start(delayMs, [this] { attemptConnect(); });
    _connectRetry.publish(ConnectRetryStatus{_connectRetry.value().attempts + 1, std::chrono::milliseconds(delayMs)});
    _reconnectDelayMs = std::clamp<qint64>(delayMs * 2, 0, kMaxReconnectDelayMs);
}

void WebSocketService::cleanup()
{
    // Raised first, so that a coroutine resumed by failWaitingRequests() below already sees its
    // socket as over.
    ++_socketGeneration;
    _hold.end();
    clearWorkerHealth();
    _heartbeatTimer.stop();
    _handshakeTimer.stop();
    abandonTcpProbe();
    _capabilityReprobeTimer.stop();
    _heartbeatStamps.clear();
    _beatCount = 0;
    _lastEngineState.reset();
    _lastMixStatusRequestMs = 0;
    // Zero means no frame is on record. It keeps linkSilentTooLong() and a pending resume probe
    // from judging the next socket by this one's silence.
    _lastInboundMs = 0;
    _chunks.clear();
    _framer.resetSocket();
    _marks.reset();
    _wireStats.reset();
    _resumeProbeTimer.stop();
    _lastResumeMs = 0;
    _reconnectTimer.stop();
    // Cut off before the close, so signals the channel emits while closing do not reach this
    // object and start another recovery.
    if (_channel)
        _channel->disconnect(this);
    failWaitingRequests();
    if (_channel) {
        // A close that throws a std::exception must not stop the channel from being released
        // below.
        try {
            _channel->close();
        } catch (const std::exception& error) {
            AppLog::d(kTag, QStringLiteral("cleanup: sink.close() failed"), QString::fromUtf8(error.what()));
        }
        // Deletion waits for the event loop, as this may be running inside a call that came from
        // the channel itself.
        _channel->deleteLater();
        _channel = nullptr;
    }
    if (isConnected())
        writeStatus(_intentionalClose ? MixStore::kStatusDisconnected : MixStore::kStatusReconnecting);
}

void WebSocketService::disconnect()
{
    // Set before cleanup(), which picks the disconnected status over the reconnecting one by this
    // flag.
    _intentionalClose = true;
    _pendingSupersede.reset();
    detachLifecycleObserver();
    _livenessTimer.stop();
    cleanup();
    // Needed as well, because cleanup() writes a status only if the link still claimed to be
    // connected.
    writeStatus(MixStore::kStatusDisconnected);
    _hostIdentity.clearTarget();
}

// Repairs three states: a connected claim without a channel, a connected link gone silent, and an
// unwanted idle state with no attempt under way or scheduled.
void WebSocketService::sweepLiveness()
{
    const bool connected = isConnected();
    if (connected && !_channel) {
        AppLog::e(kTag, QStringLiteral("liveness sweep: the app claimed CONNECTED with no transport (intentional_close=")
                            + TextForm::of(_intentionalClose) + QStringLiteral(", reconnect_scheduled=")
                            + TextForm::of(_reconnectTimer.isActive())
                            + QStringLiteral(") — retiring the claim and redialling ") + _url);
        _intentionalClose = false;
        writeStatus(MixStore::kStatusReconnecting);
        // A timer already running is left alone; scheduling again would restart the wait and
        // double the next delay.
        if (!_reconnectTimer.isActive() && !_url.isEmpty())
            scheduleReconnect();
        return;
    }
    // The heartbeat's own check may not run (a stopped timer); this one does.
    const qint64 now = nowMs();
    if (connected && linkSilentTooLong(now)) {
        AppLog::w(kTag, QStringLiteral("liveness sweep: no inbound frame for ") + QString::number(now - _lastInboundMs)
                            + QStringLiteral("ms while connected — forcing a reconnect cycle (the heartbeat tick did not run)"));
        // Cleared first, or recoverFromDrop() would clean up and then return without redialling.
        _intentionalClose = false;
        recoverFromDrop();
        return;
    }
    // An attempt in progress (a channel without "connected") has its own time-out.
    if (!connected && !_intentionalClose && !_channel && !_reconnectTimer.isActive() && !_url.isEmpty()) {
        AppLog::w(kTag, QStringLiteral("liveness sweep: no transport and no reconnect scheduled for ") + _url
                            + QStringLiteral(" — re-arming the reconnect loop"));
        scheduleReconnect();
    }
}

void WebSocketService::attachLifecycleObserver()
{
    // Connecting twice would make Qt deliver each state change twice. Without a lifecycle object
    // the flag stays false, so a later call can try again.
    if (_lifecycleObserverAttached)
        return;
    AppLifecycle* const lifecycle = AppLifecycle::instance();
    if (!lifecycle) {
        AppLog::d(kTag, QStringLiteral("lifecycle observer not attached — resume revalidation inactive in this context"),
                  QStringLiteral("this process has no graphical application"));
        return;
    }
    QObject::connect(lifecycle, &AppLifecycle::stateChanged, this, &WebSocketService::didChangeAppLifecycleState);
    _lifecycleObserverAttached = true;
}

void WebSocketService::detachLifecycleObserver()
{
    if (!_lifecycleObserverAttached)
        return;
    if (AppLifecycle* const lifecycle = AppLifecycle::instance())
        QObject::disconnect(lifecycle, &AppLifecycle::stateChanged, this, &WebSocketService::didChangeAppLifecycleState);
    _lifecycleObserverAttached = false;
}

void WebSocketService::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed)
        onAppResumed();
}

void WebSocketService::onAppResumed()
{
    // Runs first, so a link it retires leaves no channel and the probe below is skipped.
    sweepLiveness();
    if (!_channel || _intentionalClose)
        return;
    const qint64 now = nowMs();
    // Resumes close together count as one. The time is noted before the hold check, so a resume
    // during a hold also starts this interval.
    if (now - _lastResumeMs < kResumeDebounceMs)
        return;
    _lastResumeMs = now;
    if (_hold.isHeld())
        return;
    if (!_guestMode)
        sendForegroundPresence();
    // A socket that went stale while the computer slept still looks open:
    // a beat that draws no answer within the probe's time gives it away.
    const qint64 mark = _lastInboundMs;
    // The mark is read before the beat, so an answer to it must move _lastInboundMs on.
    sendHeartbeat();
    _resumeProbeTimer.start(kResumeProbeMs, [this, mark] {
        // Any inbound frame clears the link, not just the beat's answer. If the beat itself forced
        // a reconnect, the missing channel or the reset time ends the probe here.
        if (!_channel || _intentionalClose || _lastInboundMs == 0 || _lastInboundMs != mark)
            return;
        AppLog::w(kTag, QStringLiteral("resume probe: no reply within ") + QString::number(kResumeProbeMs)
                            + QStringLiteral("ms — socket stale after doze; forcing reconnect before first tap"));
        recoverFromDrop();
    });
}
