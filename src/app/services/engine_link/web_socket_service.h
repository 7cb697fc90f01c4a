#pragma once

#include "services/discovery/host_address.h"
#include "services/engine_link/socket_endpoints.h"
#include "services/engine_link/engine_dialer.h"
#include "services/engine_link/engine_health.h"
#include "services/engine_link/engine_heartbeat.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/gesture_tracker.h"
#include "services/engine_link/lan_rediscovery.h"
#include "services/engine_link/link_state.h"
#include "services/engine_link/link_supervisor.h"
#include "services/engine_link/link_thread.h"

#include <QObject>
#include <QString>

#include <optional>
#include <QCoroFwd>

class Clock;
class HostIdentity;

// The one client of the engine: one WebSocket of JSON text frames to
// ws://host:port, kept by a few parts with one job each. The requests frame
// what the application sends and wait for replies; the inbound side matches
// replies and hands pushed events and state-carrying replies to whoever
// subscribed for them; the dialer makes each attempt and its hand-shake; the
// heartbeat keeps the pulse; the supervisor redials and tears down; the LAN
// rediscovery follows an engine that moved. The link never learns about the
// stores: it announces what happens with signals and its subscriptions, and
// the features that keep stores subscribe from their own folders.
//
// Everything runs on the event loop's thread but the socket, which reads and
// parses its frames on a link thread of its own and hands them over in the
// order they came; every timer runs on `clock`.
class WebSocketService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultPort = HostAddress::kDefaultPort;

    using BuildCheckHold = EngineDialer::BuildCheckHold;
    using UnregisteredRefusalHook = EngineRequests::UnregisteredRefusalHook;
    using RediscoverHost = LanRediscovery::RediscoverHost;

    WebSocketService(Clock& clock, HostIdentity& hostIdentity, QObject* parent = nullptr);
    ~WebSocketService() override;

    // Hooks that answer the link, one each; a hook that is absent is skipped.
    void setBuildCheckHold(BuildCheckHold hook) { _dialer.setBuildCheckHold(std::move(hook)); }
    void setOnUnregisteredRefusal(UnregisteredRefusalHook hook) { _requests.setOnUnregisteredRefusal(std::move(hook)); }
    void setRediscoverHost(RediscoverHost hook) { _rediscovery.setRediscoverHost(std::move(hook)); }

    [[nodiscard]] bool guestMode() const { return _state.guestMode(); }
    void setGuestMode(bool value) { _state.setGuestMode(value); }

    void connect(const QString& host, int port) { _supervisor.connectTo(host, port); }
    // The requested close: no attempt follows until `connect` is called again.
    void disconnect() { _supervisor.requestClose(); }
    void didChangeAppLifecycleState(AppLifecycleState state) { _supervisor.didChangeAppLifecycleState(state); }
    // Releases a held host hand-shake; false when none is held.
    bool resumeHeldHostHandshake() { return _dialer.resumeHeldHostHandshake(); }
    void sendHostColdOpenBurst() { _dialer.sendHostColdOpenBurst(); }
    void sendGetEngineCapabilities();
    void sendForegroundPresence();

    // Frame mode: true when the frame was handed to the socket.
    bool send(const OrderedJson& frame);
    // Request mode: completes with the whole reply, whatever its `status`,
    // or fails with one of the typed engine errors.
    QCoro::Task<EngineFrame> sendRequest(OrderedJson frame,
                                         std::chrono::milliseconds timeout = EngineRequests::kDefaultTimeout);
    [[nodiscard]] OrderedJson frameOutbound(const OrderedJson& frame);
    [[nodiscard]] bool hasPendingCompleter(const QString& id) const { return _requests.hasPendingCompleter(id); }
    static void throwIfRequestRefused(const EngineFrame& reply, const QString& action, const QString& subject)
    {
        EngineRequests::throwIfRequestRefused(reply, action, subject);
    }

    // The inbound listener: each text or binary frame of the socket.
    void receiveTextFrame(const QString& text) { _inbound.receiveTextFrame(text); }
    void receiveBinaryFrame(const QByteArray& data) { _inbound.receiveBinaryFrame(data); }
    // Frames that came in and wait to be routed (behind a large one being parsed).
    [[nodiscard]] qsizetype waitingFrameCount() const { return _inbound.waitingFrameCount(); }
    // Frames the current socket has handed over so far.
    [[nodiscard]] qint64 receivedFrameCount() const { return _inbound.receivedFrameCount(); }
    // Measuring only: the size from which inbound frames are parsed on a worker thread.
    void setWorkerParseSize(qsizetype size) { _inbound.setWorkerParseSize(size); }
    // A decoded frame handled as if it had just arrived; throws what routing threw.
    void handleMessage(const EngineFrame& frame) { _inbound.handleMessage(frame); }
    // Handlers for pushed events and state-carrying reply shapes.
    [[nodiscard]] EngineSubscriptions& subscriptions() { return _inbound.subscriptions(); }
    // Decoders that read frames into features' values before they are routed.
    [[nodiscard]] FrameDecoders& frameDecoders() { return _inbound.frameDecoders(); }
    // The host's tracked gestures and their outcomes.
    [[nodiscard]] GestureTracker& gestures() { return _gestures; }

    [[nodiscard]] Clock& clock() const { return _clock; }
    [[nodiscard]] LinkStatus status() const { return _state.status(); }
    [[nodiscard]] bool isConnected() const { return _state.isConnected(); }
    // A socket exists (connected or still in its hand-shake).
    [[nodiscard]] bool hasChannel() const { return _state.channel() != nullptr; }
    // Both ends of the open socket to the engine; none without one.
    [[nodiscard]] std::optional<SocketEndpoints> socketEndpoints() const;
    // The mix worker answered: its last reported health no longer applies.
    void clearWorkerHealth() { _health.clearWorkerHealth(); }
    [[nodiscard]] const QString& url() const { return _state.url(); }
    [[nodiscard]] qint64 handshakeGeneration() const { return _dialer.handshakeGeneration(); }
    [[nodiscard]] qint64 socketGeneration() const { return _state.socketGeneration(); }
    [[nodiscard]] bool isHandshakeHeld() const { return _state.hold().isHeld(); }
    [[nodiscard]] qint64 droppedMessageCount() const { return _inbound.droppedMessageCount(); }
    [[nodiscard]] qint64 unhandledPushCount() const { return _inbound.unhandledPushCount(); }
    // A subscriber dropped part of a frame it could not read, or could not
    // apply a push; each answers the new count.
    qint64 countDroppedMessage() { return _inbound.countDroppedMessage(); }
    qint64 countUnhandledPush() { return _inbound.countUnhandledPush(); }
    [[nodiscard]] int longRequestsInFlight() const { return _requests.longRequestsInFlight(); }
    // On the monotonic clock; none before the socket's first frame.
    [[nodiscard]] std::optional<qint64> lastInboundMs() const { return _inbound.lastInboundMs(); }
    [[nodiscard]] qint64 lastClientSeq() const { return _requests.framer().lastClientSeq(); }
    [[nodiscard]] const EngineReceiveMarks& receiveMarks() const { return _inbound.receiveMarks(); }
    [[nodiscard]] const ChunkAssembler& chunkAssemblies() const { return _inbound.chunkAssemblies(); }
    [[nodiscard]] const WireLossCounters& wireLossCounters() const { return _heartbeat.wireLossCounters(); }
    [[nodiscard]] const std::optional<PendingSupersede>& pendingSupersede() const { return _rediscovery.pendingSupersede(); }

    // Published values: each notifies only when a different value is published.
    [[nodiscard]] const PublishedValue<EngineStartupStatus>& engineStartup() const { return _health.engineStartup(); }
    [[nodiscard]] const PublishedValue<ConnectRetryStatus>& connectRetry() const { return _supervisor.connectRetry(); }
    [[nodiscard]] const PublishedValue<EngineCapabilityReport>& engineCapabilities() const { return _health.engineCapabilities(); }
    [[nodiscard]] const PublishedValue<AcsWindowReport>& acsWindows() const { return _health.acsWindows(); }

signals:
    // Every write of the connection status, also one that repeats it.
    void statusReported(LinkStatus status);
    // The engine address to show ("host:port"): at every connect, and when
    // a move to another address is rolled back.
    void addressShown(const QString& address);
    // `connect` was called for this "host:port".
    void connecting(const QString& address);
    // The link dials another address than before: a move the LAN named, or
    // the roll-back of one.
    void addressChanged(const QString& address);
    // A move to another address proved to reach this engine; it may be saved.
    void addressConfirmed(const QString& address);
    // The hand-shake completed; the status is "connected".
    void connected();
    // A host's cold-open burst went out.
    void coldOpenSent();
    // The hand-shake is finished (a host's after its build check, cold open
    // and heartbeat start; a guest's right after the hand-shake).
    void handshakeFinished();
    // A host's hand-shake is finished: the engine may be asked for an update.
    void updateCheckDue();
    // The socket dropped, with its close code and reason when it had them.
    // A listener may call `disconnect`; then nothing redials.
    void socketClosed(std::optional<int> code, std::optional<QString> reason);
    // The state of a socket was torn down (at every attempt, drop and close).
    void socketReset();
    // A host's heartbeat went out; `beatCount` counts the beats of the socket.
    void hostBeatSent(int beatCount);
    // A playback report, its arrival time (epoch ms) and the round trip of
    // the beat it answers (0 when none).
    void playbackReported(const EngineFrame& playback, qint64 receivedAtMs, qint64 roundTripMs);

private:
    Clock& _clock;
    // First in, last out: the sockets deleted with the parts below close on it.
    LinkThread _thread;
    LinkState _state;
    EngineRequests _requests;
    EngineInbound _inbound;
    EngineHealth _health;
    EngineHeartbeat _heartbeat;
    LanRediscovery _rediscovery;
    EngineDialer _dialer;
    LinkSupervisor _supervisor;
    GestureTracker _gestures;
};
