// Opening the link: the URL, connection attempts, the hand-shake, the hold
// for the engine build check, and what a finished host hand-shake sends.

#include "services/engine_link/web_socket_service.h"

#include "models/mix/mix_limit_read_warnings.h"

#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_channel.h"
#include "state/engine_event_log_store.h"
#include "state/mix_store.h"
#include "state/update_nudge_store.h"
#include "utils/app_log.h"
#include "utils/engine_error.h"

#include <QDateTime>
#include <QUrl>

namespace {

const QString kTag = QStringLiteral("ws");
const QString kJoinTag = QStringLiteral("join");

}  // namespace

// Points the URL, the host identity and the stores at the new address first and dials last, so the
// attempt runs on settled state.
void WebSocketService::connect(const QString& host, int port)
{
    // An IPv6 literal goes in square brackets; one that already has them stays as it is.
    const bool bareIpv6 = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
    const QString address = HostAddress{host, port, bareIpv6}.normalized();
    _url = QStringLiteral("ws://") + address;
    _intentionalClose = false;
    // A move still waiting for confirmation is dropped, so the coming hand-shake cannot be
    // credited to it.
    _pendingSupersede.reset();
    _hostIdentity.pointAt(address);
    if (_mixStore)
        _mixStore->setWsServerAddress(address);
    // The address is bound first because rehydration takes none of its own and relies on the
    // binding.
    if (_engineEventLogStore && _engineEventLogPersistence) {
        _engineEventLogStore->bindPersistence(_engineEventLogPersistence, address);
        _engineEventLogStore->rehydrateFromPersistence();  // not waited for
    }
    attachLifecycleObserver();
    // Started once and left running; a later connect does not restart its interval.
    if (!_livenessTimer.isActive())
        _livenessTimer.startRepeating(kLivenessSweepMs, [this] { sweepLiveness(); });
    attemptConnect();
}

// Makes one attempt: cleans up after the last one, checks the URL, then opens a new channel under
// a deadline. The result comes back through `ready`, `readyFailed` or the hand-shake timer.
void WebSocketService::attemptConnect()
{
    cleanup();
    writeStatus(MixStore::kStatusReconnecting);
    const qint64 startedMs = _clock.monotonicMs();
    DebugConsole::print(QStringLiteral("[join] ws connect attempt url=") + _url + QStringLiteral(" t=")
                        + QDateTime::fromMSecsSinceEpoch(_clock.wallMs()).toString(Qt::ISODateWithMs));
    AppLog::i(kJoinTag, QStringLiteral("ws connect attempt url=") + _url);

    const QUrl target(_url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme() != QStringLiteral("ws") || target.host().isEmpty()) {
        AppLog::e(kJoinTag, QStringLiteral("ws connect could not be started url=") + _url + QStringLiteral(" — scheduling a reconnect"),
                  target.isValid() ? QStringLiteral("the address names no host") : target.errorString());
        // Rolled back before the retry is scheduled, because the roll-back can change the URL that
        // the retry should dial.
        rollBackUnconfirmedSupersede();
        scheduleReconnect();
        return;
    }

    auto* const channel = new EngineChannel(this);
    _channel = channel;
    // The handlers for the hand-shake capture their channel, so that a late report from a replaced
    // one can be told apart and ignored.
    QObject::connect(channel, &EngineChannel::ready, this, [this, channel, startedMs] { onChannelReady(channel, startedMs); });
    QObject::connect(channel, &EngineChannel::readyFailed, this,
                     [this, channel](const QString& error) { onChannelReadyFailed(channel, error); });
    QObject::connect(channel, &EngineChannel::textReceived, this, &WebSocketService::receiveTextFrame);
    QObject::connect(channel, &EngineChannel::binaryReceived, this, &WebSocketService::receiveBinaryFrame);
    QObject::connect(channel, &EngineChannel::streamError, this, &WebSocketService::onTransportError);
    QObject::connect(channel, &EngineChannel::streamDone, this, &WebSocketService::recoverFromDrop);
    _handshakeTimer.start(kHandshakeTimeoutMs, [this, channel, startedMs] { onHandshakeTimeout(channel, startedMs); });
    // Opened last, once the handlers and the deadline are in place, so that even an immediate
    // report finds a listener.
    channel->open(target);
}

void WebSocketService::onChannelReady(EngineChannel* channel, qint64 startedMs)
{
    if (channel != _channel)
        return;
    _handshakeTimer.stop();
    joinLine(QStringLiteral("ws handshake complete in ") + QString::number(_clock.monotonicMs() - startedMs)
                 + QStringLiteral("ms url=") + _url,
             false);
    // The deadline is already stopped here, so an exception would leave a half-finished connection
    // that nothing times out. It is handled as a failed hand-shake instead.
    try {
        onHandshakeComplete();
    } catch (const std::exception& error) {
        onChannelReadyFailed(channel, QString::fromUtf8(error.what()));
    }
}

void WebSocketService::onChannelReadyFailed(EngineChannel* channel, const QString& error)
{
    if (channel != _channel)
        return;
    _handshakeTimer.stop();
    AppLog::w(kTag, QStringLiteral("channel.ready failed — recovering"), error);
    // Noted before recovery, which may roll `_url` back to another address and so blame the wrong
    // one.
    _hostIdentity.noteAttemptFailed(_url);
    recoverFromDrop();
}

void WebSocketService::onHandshakeTimeout(EngineChannel* channel, qint64 startedMs)
{
    if (channel != _channel)
        return;
    joinLine(QStringLiteral("ws handshake TIMEOUT after ") + QString::number(_clock.monotonicMs() - startedMs)
                 + QStringLiteral("ms url=") + _url + QStringLiteral(" — recovering"),
             true);
    // Copied because recovery may change `_url`. If the attempt at A times out and recovery
    // returns to B, the failure is still noted against A and the diagnosis is skipped; if the URL
    // stays A, A is diagnosed.
    const QString timedOut = _url;
    _hostIdentity.noteAttemptFailed(timedOut);
    recoverFromDrop();
    // A rolled-back supersede has moved the link on: nothing to diagnose here.
    if (_url == timedOut)
        diagnoseHandshakeTimeout(timedOut);
}

// Marks the link as up, then takes one of three ways: a guest starts its heartbeat at once, a host
// with a build check waits for the answer, and a host without one finishes directly.
void WebSocketService::onHandshakeComplete()
{
    // A completed hand-shake ends the growth of the retry delay, so the next drop starts again
    // from the initial value.
    _reconnectDelayMs = kInitialReconnectDelayMs;
    if (_pendingSupersede && _pendingSupersede->newUrl == _url) {
        // Anyone on the LAN can announce an install id: the address is
        // remembered only once the engine's own frames carry the one asked for.
        _pendingSupersede->handshakeCompleted = true;
        joinLine(QStringLiteral("superseding address ") + _pendingSupersede->newAddress
                     + QStringLiteral(" completed its handshake — remembering it once the engine there names itself as install id ")
                     + _pendingSupersede->expectedInstallId,
                 false);
    }
    _connectRetry.publish(ConnectRetryStatus{});
    // Numbers each completed hand-shake, so a build check answer that arrives late can be matched
    // to the connection that asked for it.
    ++_handshakeGeneration;
    // Each connection reports an unreadable mix-limit block once per distinct problem.
    _mixLimitReadWarnings.reset();
    // Ends a hold left by an earlier connection, and silence is counted from now, before anyone is
    // told that the link is connected.
    _hold.end();
    _lastInboundMs = nowMs();
    writeStatus(MixStore::kStatusConnected);

    if (_guestMode) {
        // A guest sends no cold-open burst and asks for no build or update check.
        startHeartbeat();
        callAfterConnect();
        return;
    }
    // Stays empty both when no hook is set and when the hook throws on being called; either way
    // the hand-shake goes on unheld. A failure after the check has started is handled in
    // holdHostHandshake.
    std::optional<QCoro::Task<bool>> answer;
    if (_buildCheckHold) {
        try {
            answer = _buildCheckHold();
        } catch (const std::exception& error) {
            AppLog::w(kTag, QStringLiteral("the engine build check could not start; going on without it"),
                      QString::fromUtf8(error.what()));
        }
    }
    if (answer)
        holdHostHandshake(std::move(*answer));
    else
        finishHostHandshake();
}

// Holds the host's frames until the check answers. The caller does not wait for it, so everything
// after the await must first establish that the service and this hold still exist.
QCoro::Task<> WebSocketService::holdHostHandshake(QCoro::Task<bool> answer)
{
    _hold.begin();
    const qint64 generation = _handshakeGeneration;
    AppLog::i(kTag, QStringLiteral("host handshake held: nothing is sent until the engine build check passes"));
    QPointer<WebSocketService> self(this);
    bool passed = false;
    try {
        passed = co_await std::move(answer);
    } catch (const std::exception& error) {
        // The answer counts only for the hand-shake that asked. If generation 4 was held and the
        // link has since reached 5, it is ignored. It is also ignored when the hold was released
        // by hand meanwhile, as acting on it would send the opening frames twice.
        if (!self || self->_handshakeGeneration != generation || !self->_hold.isHeld())
            co_return;
        AppLog::w(kTag, QStringLiteral("the engine build check failed; going on without it"), QString::fromUtf8(error.what()));
        self->resumeHeldHostHandshake();
        co_return;
    }
    if (!self || self->_handshakeGeneration != generation || !self->_hold.isHeld())
        co_return;
    // A negative answer leaves the hold standing until resumeHeldHostHandshake is called or
    // another hand-shake ends it.
    if (passed)
        self->resumeHeldHostHandshake();
    else
        AppLog::i(kTag, QStringLiteral("host handshake stays held: the engine is not this app's own build"));
}

bool WebSocketService::resumeHeldHostHandshake()
{
    if (!_hold.isHeld())
        return false;
    AppLog::i(kTag, QStringLiteral("host handshake released; ") + QString::number(_hold.heldFrameCount())
                        + QStringLiteral(" frame(s) were held back and ") + QString::number(_hold.ignoredFrameCount())
                        + QStringLiteral(" incoming frame(s) were ignored"));
    // Ended before the hand-shake is finished, or the cold-open frames would themselves be held
    // back.
    _hold.end();
    // The silence of the hold does not count against the link.
    _lastInboundMs = nowMs();
    finishHostHandshake();
    return true;
}

// The opening frames go out before the heartbeat starts, and the update check comes last. That
// check runs on as its own coroutine, so a slow reply delays nothing here.
void WebSocketService::finishHostHandshake()
{
    sendHostColdOpenBurst();
    startHeartbeat();
    callAfterConnect();
    refreshUpdateNudge();
}

void WebSocketService::callAfterConnect()
{
    // Calls a copy, so a hook that replaces `_afterConnect` while it runs does not destroy the
    // function being executed.
    if (const AfterConnect hook = _afterConnect)
        hook();  // not waited for
}

void WebSocketService::sendHostColdOpenBurst()
{
    sendForegroundPresence();
    send(OrderedJson{{"action", "get_mix_content"}, {"accept_chunked", true}});
    sendGetEngineCapabilities();
    // Follows the first capability request, so the timer only repeats a question already asked.
    startCapabilityReprobe();
    send(OrderedJson{{"action", "get_playlist_clip_counts"}});
    send(OrderedJson{{"action", "get_audio_health"}});
}

void WebSocketService::sendGetEngineCapabilities()
{
    send(OrderedJson{{"action", "get_engine_capabilities"}});
}

bool WebSocketService::libraryOnboardingKnown() const
{
    // Asks whether there is an answer, not what it is: a stored "no" counts as known. Without a
    // mix store nothing is ever known, so the reprobe keeps asking until its timer is stopped.
    return _mixStore && _mixStore->needsLibraryOnboarding().has_value();
}

void WebSocketService::startCapabilityReprobe()
{
    // Until the engine has said whether the library needs onboarding, its
    // capability reply may still be on its way (or lost): ask again.
    _capabilityReprobeTimer.stop();
    if (libraryOnboardingKnown())
        return;
    // Each tick looks before it asks, so the tick after the answer arrives stops the timer and
    // sends nothing.
    _capabilityReprobeTimer.startRepeating(kCapabilityReprobeMs, [this] {
        if (libraryOnboardingKnown())
            _capabilityReprobeTimer.stop();
        else
            sendGetEngineCapabilities();
    });
}

QCoro::Task<> WebSocketService::refreshUpdateNudge()
{
    if (!_updateNudgeStore)
        co_return;
    // The service and the store are watched separately, since either may be destroyed while the
    // reply is awaited.
    QPointer<WebSocketService> self(this);
    QPointer<UpdateNudgeStore> store(_updateNudgeStore);
    try {
        const EngineFrame reply = co_await requestUpdateCheck();
        if (store)
            store->ingestReply(reply.object());
    } catch (const EngineError& error) {
        // Logged once for this service, so an engine that cannot answer does not repeat the
        // warning at each reconnect. Only engine errors are absorbed here.
        if (!self || self->_updateCheckUnavailableLogged)
            co_return;
        self->_updateCheckUnavailableLogged = true;
        AppLog::w(kTag, QStringLiteral("get_update_check unavailable — update nudge stays hidden"), error.text());
    }
}

QCoro::Task<EngineFrame> WebSocketService::requestUpdateCheck()
{
    return sendRequest(OrderedJson{{"action", "get_update_check"}}, kUpdateCheckTimeout);
}

void WebSocketService::onTransportError(const QString& error)
{
    AppLog::w(kTag, QStringLiteral("transport stream error — recovering"), error);
    // Recovers without noting a failed attempt against the address, unlike a failed hand-shake.
    recoverFromDrop();
}

void WebSocketService::writeStatus(const QString& status)
{
    if (_mixStore)
        _mixStore->setWsStatus(status);
}

void WebSocketService::joinLine(const QString& text, bool error)
{
    // Goes to the console as well as the log; `error` changes only the log level.
    DebugConsole::print(QStringLiteral("[join] ") + text);
    if (error)
        AppLog::e(kJoinTag, text);
    else
        AppLog::i(kJoinTag, text);
}
