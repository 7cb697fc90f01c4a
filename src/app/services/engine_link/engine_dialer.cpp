/*
 * Carries one connection attempt from the URL to a working link and reports each outcome as a
 * signal. `attempt` wires up a new channel, and then the ready, failure and time-out handlers
 * compete to settle it. A completed hand-shake goes straight to its end for a guest; for a host it
 * may first wait in a coroutine for the build check. The current channel and two generation
 * counters tell live callbacks from stale ones, since signals and the build check can outlast the
 * socket they belong to.
 */
#include "services/engine_link/engine_dialer.h"

#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/engine_channel.h"
#include "services/engine_link/engine_heartbeat.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/join_line.h"
#include "services/engine_link/link_arrival.h"
#include "services/engine_link/link_frames.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/link_state.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/logged_failure.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <QCoroTask>

EngineDialer::EngineDialer(LinkState& state, LinkThread& thread, EngineRequests& requests, EngineInbound& inbound,
                           EngineHeartbeat& heartbeat, HostIdentity& hostIdentity, Clock& clock, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _thread(thread)
    , _requests(requests)
    , _inbound(inbound)
    , _heartbeat(heartbeat)
    , _hostIdentity(hostIdentity)
    , _clock(clock)
    , _handshakeTimer(clock)
{
}

void EngineDialer::attempt()
{
    const QString url = _state.url();
    // Elapsed times use the monotonic clock, so a change of the system time cannot distort them.
    const qint64 startedMs = _clock.monotonicMs();
    DebugConsole::print(QStringLiteral("[join] ws connect attempt url=") + url + QStringLiteral(" t=")
                        + QDateTime::fromMSecsSinceEpoch(_clock.wallMs()).toString(Qt::ISODateWithMs));
    AppLog::i(kJoinLogTag, QStringLiteral("ws connect attempt url=") + url);

    const QUrl target(url, QUrl::StrictMode);
    // Nothing has been created yet on this path, so neither a channel nor a running timer is left
    // behind by a URL that cannot be dialled.
    if (!target.isValid() || target.scheme() != QStringLiteral("ws") || target.host().isEmpty()) {
        AppLog::e(kJoinLogTag, QStringLiteral("ws connect could not be started url=") + url + QStringLiteral(" — scheduling a reconnect"),
                  target.isValid() ? QStringLiteral("the address names no host") : target.errorString());
        emit attemptCouldNotStart();
        return;
    }

    // Each handler below captures the channel it was made for, to compare it later with the
    // current one. `_state` must therefore hold the new channel before any report arrives.
    auto* const channel = new EngineChannel(_thread, _inbound.sharedFrameDecoders(), this);
    _state.setChannel(channel);
    QObject::connect(channel, &EngineChannel::ready, this,
                     loggingFailure(kLinkLogTag, QStringLiteral("the hand-shake"), [this, channel, startedMs] { onChannelReady(channel, startedMs); }));
    QObject::connect(channel, &EngineChannel::readyFailed, this,
                     loggingFailure(kLinkLogTag, QStringLiteral("a failed hand-shake"),
                             [this, channel](const QString& error) { onChannelReadyFailed(channel, error); }));
    QObject::connect(channel, &EngineChannel::frameReceived, &_inbound,
                     loggingFailure(kLinkLogTag, QStringLiteral("an inbound frame"),
                                    [this](const LinkArrival& arrival) { _inbound.receiveLinkFrame(arrival); }));
    QObject::connect(channel, &EngineChannel::streamError, this,
                     loggingFailure(kLinkLogTag, QStringLiteral("a stream error"), [this](const QString& error) { emit streamFailed(error); }));
    QObject::connect(channel, &EngineChannel::streamDone, this,
                     loggingFailure(kLinkLogTag, QStringLiteral("the end of the stream"), [this] { emit streamEnded(); }));
    // Armed before the dial, so a hand-shake that gets no answer at all still ends the attempt.
    _handshakeTimer.start(kHandshakeTimeoutMs, loggingFailure(kLinkLogTag, QStringLiteral("the hand-shake time-out"),
                                                       [this, channel, startedMs] { onHandshakeTimeout(channel, startedMs); }));
    channel->open(target);
}

// A report from a channel that has since been replaced is ignored; otherwise it would stop the
// timer of the newer attempt.
void EngineDialer::onChannelReady(EngineChannel* channel, qint64 startedMs)
{
    if (channel != _state.channel())
        return;
    _handshakeTimer.stop();
    joinLine(QStringLiteral("ws handshake complete in ") + QString::number(_clock.monotonicMs() - startedMs)
                 + QStringLiteral("ms url=") + _state.url(),
             false);
    // An exception in the steps after the hand-shake takes the same path as a socket that never
    // opened, so the listeners of `attemptFailed` see one kind of failure.
    try {
        onHandshakeComplete();
    } catch (const std::exception& error) {
        onChannelReadyFailed(channel, QString::fromUtf8(error.what()));
    }
}

void EngineDialer::onChannelReadyFailed(EngineChannel* channel, const QString& error)
{
    if (channel != _state.channel())
        return;
    _handshakeTimer.stop();
    AppLog::w(kLinkLogTag, QStringLiteral("channel.ready failed — recovering"), error);
    _hostIdentity.noteAttemptFailed(_state.url());
    emit attemptFailed();
}

// The channel is neither closed nor replaced here; that is left to whoever handles the signal.
void EngineDialer::onHandshakeTimeout(EngineChannel* channel, qint64 startedMs)
{
    if (channel != _state.channel())
        return;
    joinLine(QStringLiteral("ws handshake TIMEOUT after ") + QString::number(_clock.monotonicMs() - startedMs)
                 + QStringLiteral("ms url=") + _state.url() + QStringLiteral(" — recovering"),
             true);
    _hostIdentity.noteAttemptFailed(_state.url());
    emit handshakeTimedOut(_state.url());
}

void EngineDialer::onHandshakeComplete()
{
    // The new number makes a build check still pending from an earlier hand-shake stale, and the
    // hold it began is ended next.
    ++_handshakeGeneration;
    _state.hold().end();
    _inbound.markInbound();
    _state.writeStatus(LinkStatus::connected);
    // Read before the signal, because listeners run inside the emit and may change it.
    const qint64 generation = _state.socketGeneration();
    emit connected();
    // A listener may have closed the link meanwhile: this socket is done.
    if (_state.socketGeneration() != generation)
        return;

    if (_state.guestMode()) {
        // A guest sends no cold-open burst and asks for no build or update check.
        _heartbeat.start();
        emit handshakeFinished();
        return;
    }
    // Stays empty when no hook is set, when the check does not apply or when starting it throws.
    // In all three cases the host hand-shake finishes at once.
    std::optional<QCoro::Task<bool>> answer;
    if (_buildCheckHold) {
        try {
            answer = _buildCheckHold();
        } catch (const std::exception& error) {
            AppLog::w(kLinkLogTag, QStringLiteral("the engine build check could not start; going on without it"),
                      QString::fromUtf8(error.what()));
        }
    }
    if (answer)
        startDetached(holdHostHandshake(std::move(*answer)), kLinkLogTag, QStringLiteral("the engine build check hold"));
    else
        finishHostHandshake();
}

// A QCoro task runs eagerly up to its first real wait, so the hold has begun by the time the
// caller gets the task back.
QCoro::Task<> EngineDialer::holdHostHandshake(QCoro::Task<bool> answer)
{
    _state.hold().begin();
    const qint64 generation = _handshakeGeneration;
    AppLog::i(kLinkLogTag, QStringLiteral("host handshake held: nothing is sent until the engine build check passes"));
    QPointer<EngineDialer> self(this);
    bool passed = false;
    try {
        passed = co_await std::move(answer);
    } catch (const std::exception& error) {
        // The wait may outlast the dialer, a newer hand-shake may have come, or the hold may have
        // been released already. In each case a late answer must not send a second burst, and
        // `self` is tested first because the members may be gone.
        if (!self || self->_handshakeGeneration != generation || !self->_state.hold().isHeld())
            co_return;
        AppLog::w(kLinkLogTag, QStringLiteral("the engine build check failed; going on without it"), QString::fromUtf8(error.what()));
        self->resumeHeldHostHandshake();
        co_return;
    }
    if (!self || self->_handshakeGeneration != generation || !self->_state.hold().isHeld())
        co_return;
    // After a "no" the heartbeat is not started and no burst is sent; the hold lasts until it is
    // released or the next hand-shake ends it.
    if (passed)
        self->resumeHeldHostHandshake();
    else
        AppLog::i(kLinkLogTag, QStringLiteral("host handshake stays held: the engine is not this app's own build"));
}

bool EngineDialer::resumeHeldHostHandshake()
{
    HandshakeHold& hold = _state.hold();
    if (!hold.isHeld())
        return false;
    AppLog::i(kLinkLogTag, QStringLiteral("host handshake released; ") + QString::number(hold.heldFrameCount())
                        + QStringLiteral(" frame(s) were held back and ") + QString::number(hold.ignoredFrameCount())
                        + QStringLiteral(" incoming frame(s) were ignored"));
    // Ended before the burst below, since nothing is to be sent while the hold lasts.
    hold.end();
    // The silence of the hold does not count against the link.
    _inbound.markInbound();
    finishHostHandshake();
    return true;
}

// Reached directly or through the release of a hold. The burst goes first, so its requests precede
// whatever the heartbeat or the listeners of the two signals send.
void EngineDialer::finishHostHandshake()
{
    sendHostColdOpenBurst();
    _heartbeat.start();
    emit handshakeFinished();
    emit updateCheckDue();
}

void EngineDialer::sendHostColdOpenBurst()
{
    _requests.send(LinkFrames::foregroundPresence());
    // The engine answers in the order it is asked and the shell is built on
    // the capabilities: asked first, they never wait behind a long mix.
    _requests.send(LinkFrames::engineCapabilities());
    // Emitted in the middle of the burst: what a directly connected listener requests here goes
    // out after the capabilities and ahead of the mix content.
    emit coldOpenSent();
    _requests.send(OrderedJson{{"action", "get_mix_content"}, {"accept_chunked", true}});
    _requests.send(OrderedJson{{"action", "get_playlist_clip_counts"}});
    _requests.send(OrderedJson{{"action", "get_audio_health"}});
}
