/*
 * Runs the connection from the first dial to the requested close. A connect records the URL,
 * clears the closing flag and dials; the dialer, the heartbeat and the rediscovery report trouble
 * by signal, and a dropped socket goes through recoverFromDrop, which cleans up, rolls back an
 * unconfirmed move and schedules the next dial. LinkState carries the URL, the channel and the
 * closing flag between these steps. A repeating sweep catches states that no signal reported. Each
 * dial begins with cleanup, so an attempt inherits nothing from the socket before it.
 */
#include "services/engine_link/link_supervisor.h"

#include "platform/app_lifecycle.h"
#include "platform/clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_channel.h"
#include "services/engine_link/engine_dialer.h"
#include "services/engine_link/engine_health.h"
#include "services/engine_link/engine_heartbeat.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/lan_rediscovery.h"
#include "services/engine_link/link_frames.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/link_socket.h"
#include "services/engine_link/link_state.h"
#include "utils/app_log.h"
#include "utils/logged_failure.h"
#include "utils/text_form.h"

#include <QWebSocketProtocol>

#include <algorithm>
#include <nlohmann/json.hpp>

LinkSupervisor::LinkSupervisor(LinkState& state, EngineDialer& dialer, EngineRequests& requests, EngineInbound& inbound,
                               EngineHeartbeat& heartbeat, EngineHealth& health, LanRediscovery& rediscovery,
                               HostIdentity& hostIdentity, Clock& clock, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _dialer(dialer)
    , _requests(requests)
    , _inbound(inbound)
    , _heartbeat(heartbeat)
    , _health(health)
    , _rediscovery(rediscovery)
    , _hostIdentity(hostIdentity)
    , _clock(clock)
    , _reconnectTimer(clock)
    , _livenessTimer(clock)
    , _resumeProbeTimer(clock)
{
    // An attempt that could not start has its own handler: it goes straight to the back-off,
    // without the clean-up and the socketClosed of a drop.
    QObject::connect(&dialer, &EngineDialer::attemptCouldNotStart, this, &LinkSupervisor::onAttemptCouldNotStart);
    QObject::connect(&dialer, &EngineDialer::attemptFailed, this, &LinkSupervisor::recoverFromDrop);
    QObject::connect(&dialer, &EngineDialer::handshakeTimedOut, this, &LinkSupervisor::onHandshakeTimedOut);
    QObject::connect(&dialer, &EngineDialer::streamFailed, this, &LinkSupervisor::onTransportError);
    QObject::connect(&dialer, &EngineDialer::streamEnded, this, &LinkSupervisor::recoverFromDrop);
    QObject::connect(&dialer, &EngineDialer::connected, this, &LinkSupervisor::onConnected);
    QObject::connect(&heartbeat, &EngineHeartbeat::deadLinkDetected, this, &LinkSupervisor::recoverFromDrop);
    QObject::connect(&rediscovery, &LanRediscovery::strangerAnswered, this, &LinkSupervisor::recoverFromDrop);
    QObject::connect(&rediscovery, &LanRediscovery::moveRequested, this, &LinkSupervisor::moveTo);
}

void LinkSupervisor::connectTo(const QString& host, int port)
{
    // An IPv6 literal goes in square brackets; one that already has them stays as it is.
    const bool bareIpv6 = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
    const QString address = HostAddress{host, port, bareIpv6}.normalized();
    _state.setUrl(QStringLiteral("ws://") + address);
    // Cleared before dial, because cleanup reads the flag to choose the status and recoverFromDrop
    // reads it to decide whether to redial.
    _state.setIntentionalClose(false);
    _rediscovery.forgetSupersede();
    _hostIdentity.pointAt(address);
    emit addressShown(address);
    emit connecting(address);
    attachLifecycleObserver();
    // The sweep outlives the sockets: cleanup leaves it running and requestClose stops it, so a
    // repeated connect finds it active and keeps its rhythm.
    if (!_livenessTimer.isActive())
        _livenessTimer.startRepeating(kLivenessSweepMs, loggingFailure(kLinkLogTag, QStringLiteral("the liveness sweep"), [this] { sweepLiveness(); }));
    dial();
}

void LinkSupervisor::dial()
{
    // This also stops a pending reconnect timer, so a connect made during the back-off does not
    // lead to a second dial later.
    cleanup();
    _state.writeStatus(LinkStatus::reconnecting);
    _dialer.attempt();
}

void LinkSupervisor::onConnected()
{
    // The back-off starts over only once a connection stands; a plain connectTo keeps the delay
    // that earlier failures built up.
    _reconnectDelayMs = kInitialReconnectDelayMs;
    _connectRetry.publish(ConnectRetryStatus{});
}

void LinkSupervisor::onAttemptCouldNotStart()
{
    // Rolling back can change the URL in LinkState, so it comes before the redial is scheduled.
    _rediscovery.rollBackUnconfirmedSupersede();
    scheduleReconnect();
}

void LinkSupervisor::onHandshakeTimedOut(const QString& url)
{
    // Recovery goes first because its clean-up abandons a running TCP probe and its rollback may
    // change the URL compared below.
    recoverFromDrop();
    // A rolled-back move has taken the link elsewhere: nothing to diagnose here.
    if (_state.url() == url)
        _rediscovery.diagnoseHandshakeTimeout(url);
}

void LinkSupervisor::onTransportError(const QString& error)
{
    AppLog::w(kLinkLogTag, QStringLiteral("transport stream error — recovering"), error);
    recoverFromDrop();
}

void LinkSupervisor::moveTo(const HostAddress& address, const QString& found)
{
    _reconnectTimer.stop();
    // The new address does not inherit the old one's failures: even if the delay had grown to 60
    // s, a first failure there is retried after 5 s.
    _reconnectDelayMs = kInitialReconnectDelayMs;
    emit addressChanged(found);
    connectTo(address.host, address.port);
}

void LinkSupervisor::recoverFromDrop()
{
    std::optional<int> closeCode;
    std::optional<QString> closeReason;
    // The code and reason are read now because cleanup lets go of the channel; without a channel
    // both stay empty.
    if (const EngineChannel* const channel = _state.channel()) {
        closeCode = channel->closeCode();
        closeReason = channel->closeReason();
    }
    // An empty optional compares unequal, so a drop without a close code skips this. The shift
    // turns bytes into MiB: 16777216 >> 20 is 16.
    if (closeCode == QWebSocketProtocol::CloseCodeTooMuchData) {
        _inbound.countDroppedMessage();
        AppLog::w(kLinkLogTag, QStringLiteral("refused an engine message over %1 MiB — the connection closed (1009)")
                                   .arg(LinkSocket::kMaxIncomingMessageBytes >> 20));
    }
    cleanup();
    _rediscovery.rollBackUnconfirmedSupersede();
    // A listener may ask for a close (a guest whose host revoked access).
    emit socketClosed(closeCode, closeReason);
    // Read after the signal, not before: a listener that called requestClose has by now set the
    // flag and written "disconnected", which the lines below would overwrite.
    if (_state.intentionalClose())
        return;
    // cleanup changes the status only of a connected link, so this write also covers an attempt
    // that failed before it connected.
    _state.writeStatus(LinkStatus::reconnecting);
    scheduleReconnect();
}

void LinkSupervisor::scheduleReconnect()
{
    // The current delay is used and published first, then doubled for the next time: 5, 10, 20 and
    // 40 s, then 60 s because 80 is clamped, and 60 s from there on.
    const qint64 delayMs = _reconnectDelayMs;
    _reconnectTimer.start(delayMs, loggingFailure(kLinkLogTag, QStringLiteral("a reconnect"), [this] { dial(); }));
    _connectRetry.publish(ConnectRetryStatus{_connectRetry.value().attempts + 1, std::chrono::milliseconds(delayMs)});
    _reconnectDelayMs = std::clamp<qint64>(delayMs * 2, 0, kMaxReconnectDelayMs);
}

void LinkSupervisor::cleanup()
{
    // The generation moves on before anything is torn down, so an answer arriving during the
    // clean-up already counts as belonging to an old socket.
    _state.advanceSocketGeneration();
    _state.hold().end();
    _health.clearWorkerHealth();
    _heartbeat.stop();
    _dialer.stopHandshakeTimer();
    _rediscovery.abandonTcpProbe();
    _inbound.resetSocket();
    _requests.resetSocket();
    _resumeProbeTimer.stop();
    _lastResumeMs.reset();
    // Since the pending redial is cancelled here, a caller that wants one must call
    // scheduleReconnect after cleanup, not before.
    _reconnectTimer.stop();
    emit socketReset();
    EngineChannel* const channel = _state.channel();
    // Its signals are cut before it is closed, so the close cannot come back as another drop.
    if (channel)
        channel->disconnect();
    _requests.failWaitingRequests();
    if (channel) {
        // A failing close is only logged, so the channel is still deleted and cleared from
        // LinkState.
        try {
            channel->close();
        } catch (const std::exception& error) {
            AppLog::d(kLinkLogTag, QStringLiteral("cleanup: sink.close() failed"), QString::fromUtf8(error.what()));
        }
        // Deletion waits for the event loop, as cleanup may be running inside a handler of the
        // channel's own signal.
        channel->deleteLater();
        _state.setChannel(nullptr);
    }
    // Only a link that was connected changes status here; a redial that is already "reconnecting"
    // is not reported from this place.
    if (_state.isConnected())
        _state.writeStatus(_state.intentionalClose() ? LinkStatus::disconnected : LinkStatus::reconnecting);
}

void LinkSupervisor::requestClose()
{
    // Set before cleanup, which then reports "disconnected" rather than "reconnecting" for a
    // connected link.
    _state.setIntentionalClose(true);
    _rediscovery.forgetSupersede();
    detachLifecycleObserver();
    _livenessTimer.stop();
    cleanup();
    // Needed for a link that was still reconnecting, for which cleanup writes no status.
    _state.writeStatus(LinkStatus::disconnected);
    _hostIdentity.clearTarget();
}

void LinkSupervisor::sweepLiveness()
{
    const bool connected = _state.isConnected();
    if (connected && !_state.channel()) {
        AppLog::e(kLinkLogTag, QStringLiteral("liveness sweep: the app claimed CONNECTED with no transport (intentional_close=")
                            + TextForm::of(_state.intentionalClose()) + QStringLiteral(", reconnect_scheduled=")
                            + TextForm::of(_reconnectTimer.isActive())
                            + QStringLiteral(") — retiring the claim and redialling ") + _state.url());
        _state.setIntentionalClose(false);
        _state.writeStatus(LinkStatus::reconnecting);
        // A timer already running keeps its delay, and without a URL there is nothing to dial.
        if (!_reconnectTimer.isActive() && !_state.url().isEmpty())
            scheduleReconnect();
        return;
    }
    // The heartbeat's own check may not run (a stopped timer); this one does.
    if (connected) {
        if (const std::optional<qint64> silence = _heartbeat.deadLinkSilenceMs()) {
            AppLog::w(kLinkLogTag, QStringLiteral("liveness sweep: no inbound frame for ") + QString::number(*silence)
                                + QStringLiteral("ms while connected — forcing a reconnect cycle (the heartbeat tick did not run)"));
            // With the flag still set, recoverFromDrop would tear the socket down and return
            // without a redial.
            _state.setIntentionalClose(false);
            recoverFromDrop();
            return;
        }
    }
    // An attempt in progress (a channel without "connected") has its own time-out.
    if (!connected && !_state.intentionalClose() && !_state.channel() && !_reconnectTimer.isActive() && !_state.url().isEmpty()) {
        AppLog::w(kLinkLogTag, QStringLiteral("liveness sweep: no transport and no reconnect scheduled for ") + _state.url()
                            + QStringLiteral(" — re-arming the reconnect loop"));
        // Goes through the back-off instead of dialling at once, so repeated sweeps cannot outpace
        // it; the active timer keeps the next sweep from coming here again.
        scheduleReconnect();
    }
}

void LinkSupervisor::attachLifecycleObserver()
{
    // connectTo runs for every connect and LAN move; a second connection would deliver each state
    // change twice.
    if (_lifecycleObserverAttached)
        return;
    AppLifecycle* const lifecycle = AppLifecycle::instance();
    if (!lifecycle) {
        AppLog::d(kLinkLogTag, QStringLiteral("lifecycle observer not attached — resume revalidation inactive in this context"),
                  QStringLiteral("this process has no graphical application"));
        // The flag stays false, so the next connect tries again.
        return;
    }
    QObject::connect(lifecycle, &AppLifecycle::stateChanged, this, &LinkSupervisor::didChangeAppLifecycleState);
    _lifecycleObserverAttached = true;
}

void LinkSupervisor::detachLifecycleObserver()
{
    if (!_lifecycleObserverAttached)
        return;
    if (AppLifecycle* const lifecycle = AppLifecycle::instance())
        QObject::disconnect(lifecycle, &AppLifecycle::stateChanged, this, &LinkSupervisor::didChangeAppLifecycleState);
    _lifecycleObserverAttached = false;
}

void LinkSupervisor::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed)
        runLoggingFailure(kLinkLogTag, QStringLiteral("the resume check"), [this] { onAppResumed(); });
}

void LinkSupervisor::onAppResumed()
{
    // The sweep may itself recover the link, which clears the channel, so the check below must
    // follow it.
    sweepLiveness();
    if (!_state.channel() || _state.intentionalClose())
        return;
    const qint64 now = _clock.monotonicMs();
    // After a resume at 10000 ms, one at 10600 is ignored and one at 11000 is handled. cleanup
    // resets the mark, so the first resume on a new socket is not held back.
    if (_lastResumeMs && now - *_lastResumeMs < kResumeDebounceMs)
        return;
    _lastResumeMs = now;
    if (_state.hold().isHeld())
        return;
    if (!_state.guestMode())
        _requests.send(LinkFrames::foregroundPresence());
    // A socket that went stale while the computer slept still looks open:
    // a beat that draws no answer within the probe's time gives it away.
    const std::optional<qint64> mark = _inbound.lastInboundMs();
    // The mark is taken before the beat, so that a frame arriving after it shows as a change.
    _heartbeat.beat();
    _resumeProbeTimer.start(kResumeProbeMs, loggingFailure(kLinkLogTag, QStringLiteral("the resume probe"), [this, mark] {
        const std::optional<qint64> lastInbound = _inbound.lastInboundMs();
        // With a mark of 40000, a last inbound time of 40300 proves the socket alive, while 40000
        // still means silence and leads to a reconnect. If nothing ever arrived there is no time
        // to compare and the probe does nothing.
        if (!_state.channel() || _state.intentionalClose() || !lastInbound || lastInbound != mark)
            return;
        AppLog::w(kLinkLogTag, QStringLiteral("resume probe: no reply within ") + QString::number(kResumeProbeMs)
                            + QStringLiteral("ms — socket stale after doze; forcing reconnect before first tap"));
        recoverFromDrop();
    }));
}
