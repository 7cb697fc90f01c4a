/*
 * Assembles the link from its parts and forwards the application's calls to them. Most parts share
 * one LinkState and hold references to each other; the constructor then joins them by signals,
 * first part to part, then part to the service's own signals, so listeners outside need to know
 * only the service. The destructor removes the socket before it fails the requests still waiting.
 */
#include "services/engine_link/web_socket_service.h"

#include "services/engine_link/engine_channel.h"
#include "services/engine_link/link_frames.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

// Members are built in the order the header declares them, and each part receives only parts
// declared before it. Moving a declaration could hand a constructor a part that does not exist
// yet, for example `_requests.pending()` being called before `_requests` is built.
WebSocketService::WebSocketService(Clock& clock, HostIdentity& hostIdentity, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _requests(_state, clock)
    , _inbound(_state, _requests.pending(), clock)
    , _health(clock, _inbound)
    , _heartbeat(_state, _requests, _inbound, clock)
    , _rediscovery(_state, hostIdentity, clock)
    , _dialer(_state, _thread, _requests, _inbound, _heartbeat, hostIdentity, clock)
    , _supervisor(_state, _dialer, _requests, _inbound, _heartbeat, _health, _rediscovery, hostIdentity, clock)
    , _gestures(_state, _requests, _inbound.receiveMarks(), _heartbeat.wireLossCounters(), clock, [this] { _heartbeat.beat(); })
{
    // Set here and not in the initializer list, because the tracker is built last and itself needs
    // the inbound side's receive marks.
    _inbound.setGestureAcks(&_gestures);
    // Connected before the forwarding below. Qt runs directly connected slots in the order of
    // their connection, so on a socket reset the tracker has handled it by the time outside
    // listeners hear of it.
    QObject::connect(&_supervisor, &LinkSupervisor::socketReset, &_gestures, &GestureTracker::onSocketReset);
    QObject::connect(&_requests, &EngineRequests::requestAbandoned, &_inbound, &EngineInbound::forgetAssembly);
    QObject::connect(&_inbound, &EngineInbound::hostInstallIdSeen, &_rediscovery, &LanRediscovery::noteInstallId);
    QObject::connect(&_inbound, &EngineInbound::workerUnavailable, &_health, &EngineHealth::noteWorkerUnavailable);
    QObject::connect(&_dialer, &EngineDialer::connected, &_rediscovery, &LanRediscovery::noteHandshakeCompleted);

    QObject::connect(&_state, &LinkState::statusReported, this, &WebSocketService::statusReported);
    QObject::connect(&_supervisor, &LinkSupervisor::addressShown, this, &WebSocketService::addressShown);
    QObject::connect(&_rediscovery, &LanRediscovery::addressShown, this, &WebSocketService::addressShown);
    QObject::connect(&_supervisor, &LinkSupervisor::connecting, this, &WebSocketService::connecting);
    QObject::connect(&_supervisor, &LinkSupervisor::addressChanged, this, &WebSocketService::addressChanged);
    QObject::connect(&_rediscovery, &LanRediscovery::addressChanged, this, &WebSocketService::addressChanged);
    QObject::connect(&_rediscovery, &LanRediscovery::addressConfirmed, this, &WebSocketService::addressConfirmed);
    QObject::connect(&_dialer, &EngineDialer::connected, this, &WebSocketService::connected);
    QObject::connect(&_dialer, &EngineDialer::coldOpenSent, this, &WebSocketService::coldOpenSent);
    QObject::connect(&_dialer, &EngineDialer::handshakeFinished, this, &WebSocketService::handshakeFinished);
    QObject::connect(&_dialer, &EngineDialer::updateCheckDue, this, &WebSocketService::updateCheckDue);
    QObject::connect(&_supervisor, &LinkSupervisor::socketClosed, this, &WebSocketService::socketClosed);
    QObject::connect(&_supervisor, &LinkSupervisor::socketReset, this, &WebSocketService::socketReset);
    QObject::connect(&_heartbeat, &EngineHeartbeat::hostBeatSent, this, &WebSocketService::hostBeatSent);
    QObject::connect(&_heartbeat, &EngineHeartbeat::playbackReported, this, &WebSocketService::playbackReported);
}

WebSocketService::~WebSocketService()
{
    // The socket goes first, so nothing it reports reaches a part being destroyed.
    if (EngineChannel* const channel = _state.channel()) {
        channel->disconnect();
        delete channel;
    }
    // Runs in the destructor's body, while all the parts still exist; they are destroyed only
    // after it returns.
    _requests.failWaitingRequests();
}

void WebSocketService::sendGetEngineCapabilities()
{
    _requests.send(LinkFrames::engineCapabilities());
}

void WebSocketService::sendForegroundPresence()
{
    _requests.send(LinkFrames::foregroundPresence());
}


bool WebSocketService::send(const OrderedJson& frame)
{
    return _requests.send(frame);
}

QCoro::Task<EngineFrame> WebSocketService::sendRequest(OrderedJson frame, std::chrono::milliseconds timeout)
{
    // Returns the requests' own task without awaiting it, so no second coroutine is wrapped around
    // the wait.
    return _requests.sendRequest(std::move(frame), timeout);
}

OrderedJson WebSocketService::frameOutbound(const OrderedJson& frame)
{
    return _requests.framer().frame(frame);
}

std::optional<SocketEndpoints> WebSocketService::socketEndpoints() const
{
    const EngineChannel* channel = _state.channel();
    // A channel exists from the start of its hand-shake, so having one is not enough: it must also
    // be open before its two ends are read.
    if (!channel || !channel->isOpen())
        return std::nullopt;
    return channel->endpoints();
}
