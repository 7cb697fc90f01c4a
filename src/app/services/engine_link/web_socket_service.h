#pragma once

#include "models/engine/acs_window_report.h"
#include "models/engine/connect_retry_status.h"
#include "models/engine/engine_capability_report.h"
#include "models/engine/engine_startup_status.h"
#include "models/mix/mix_limit_read_warnings.h"
#include "platform/app_lifecycle_state.h"
#include "platform/scheduled_timer.h"
#include "services/discovery/host_address.h"
#include "services/engine_link/chunk_assembler.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/engine_receive_marks.h"
#include "services/engine_link/handshake_hold.h"
#include "services/engine_link/heartbeat_stamps.h"
#include "services/engine_link/outbound_framer.h"
#include "services/engine_link/pending_request_table.h"
#include "services/engine_link/pending_supersede.h"
#include "services/engine_link/wire_loss_counters.h"
#include "services/engine_link/wire_stats_cadence.h"
#include "state/published_value.h"
#include "utils/json_writer.h"
#include "utils/settle_once.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class EngineChannel;
class EngineEventLogPersistence;
class EngineEventLogStore;
class HostIdentity;
class MixStatusStore;
class MixStore;
class ReadinessStore;
class UpdateNudgeStore;

// The one client of the engine: one WebSocket of JSON text frames to
// ws://host:port. It frames and sends what the application asks of the
// engine, matches the engine's replies (whole or in chunks) to the requests
// waiting for them, holds the host hand-shake while the engine build check
// runs, and writes the connection status into `MixStore`. Once connected it
// beats every 2 s, notices a dead or stale link, and reconnects with a
// doubling back-off until `disconnect` is asked for; after a hand-shake
// time-out it may move to the address the LAN names for the same engine.
//
// Stores and hooks are handed over after construction; a step whose store or
// hook was not given does nothing. Everything runs on the event loop's thread,
// and every timer runs on the given clock.
class WebSocketService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultPort = HostAddress::kDefaultPort;
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout{10'000};
    static constexpr std::chrono::milliseconds kUpdateCheckTimeout{30'000};
    // A request waiting longer than this keeps the link's silence checks quiet.
    static constexpr std::chrono::milliseconds kLongRequestThreshold{15'000};
    static constexpr qint64 kHandshakeTimeoutMs = 15'000;
    static constexpr qint64 kBusyRetryWindowMs = 2'500;
    static constexpr int kBusyRepliesBeforeGivingUp = 3;
    static constexpr qint64 kCapabilityReprobeMs = 10'000;
    static constexpr qint64 kInitialReconnectDelayMs = 5'000;
    static constexpr qint64 kMaxReconnectDelayMs = 60'000;
    static constexpr qint64 kHeartbeatIntervalMs = 2'000;
    // Silence longer than this means the link is dead.
    static constexpr qint64 kDeadLinkSilenceMs = 15'000;
    static constexpr int kMixStatusEveryBeats = 3;
    static constexpr qint64 kMixStatusSpacingMs = 3'000;
    static constexpr qint64 kReliabilityLogSpacingMs = 60'000;
    static constexpr qint64 kLivenessSweepMs = 5'000;
    static constexpr qint64 kResumeProbeMs = 2'000;
    // Resumes closer together than this are one resume.
    static constexpr qint64 kResumeDebounceMs = 1'000;
    static constexpr qint64 kTcpProbeBoundMs = 2'000;
    static constexpr qint64 kRediscoveryLimitMs = 15'000;
    static constexpr std::chrono::milliseconds kBootStateTimeout{12'000};
    static inline const QString kTcpProbeAbandoned = QStringLiteral("tcp=unknown (probe abandoned)");

    // Answers no value when the engine build check does not apply, else
    // whether the host hand-shake may go on.
    using BuildCheckHold = std::function<std::optional<QCoro::Task<bool>>()>;
    using AfterConnect = std::function<QCoro::Task<>()>;
    // Re-registers this connection as a guest; answers whether it worked.
    using UnregisteredRefusalHook = std::function<QCoro::Task<bool>()>;
    // Asks the LAN for the one engine with this install id; answers its "host:port".
    using RediscoverHost = std::function<QCoro::Task<std::optional<QString>>(QString installId)>;
    using AddressHook = std::function<void(const QString& address)>;
    // The close code and reason of the socket that dropped, when it had them.
    using SocketClosedHook = std::function<void(std::optional<int> code, std::optional<QString> reason)>;

    WebSocketService(Clock& clock, HostIdentity& hostIdentity, QObject* parent = nullptr);
    ~WebSocketService() override;

    // Stores and hooks.
    void setMixStore(MixStore* store);
    void setMixStatusStore(MixStatusStore* store);
    void setReadinessStore(ReadinessStore* store);
    void setUpdateNudgeStore(UpdateNudgeStore* store);
    void setEngineEventLogStore(EngineEventLogStore* store);
    void setEngineEventLogPersistence(std::shared_ptr<EngineEventLogPersistence> persistence);
    void setBuildCheckHold(BuildCheckHold hook) { _buildCheckHold = std::move(hook); }
    void setAfterConnect(AfterConnect hook) { _afterConnect = std::move(hook); }
    void setOnUnregisteredRefusal(UnregisteredRefusalHook hook) { _onUnregisteredRefusal = std::move(hook); }
    void setRediscoverHost(RediscoverHost hook) { _rediscoverHost = std::move(hook); }
    // Called with the address the link is about to dial instead of the saved
    // one, and again when it rolls back to the saved one.
    void setOnAddressChanged(AddressHook hook) { _onAddressChanged = std::move(hook); }
    // Called once a superseding address proved to be this engine; saves it.
    void setOnAddressConfirmed(AddressHook hook) { _onAddressConfirmed = std::move(hook); }
    void setOnSocketClosed(SocketClosedHook hook) { _onSocketClosed = std::move(hook); }
    [[nodiscard]] bool guestMode() const { return _guestMode; }
    void setGuestMode(bool value) { _guestMode = value; }

    // Connection and hand-shake.
    void connect(const QString& host, int port);
    // The requested close: no attempt follows until `connect` is called again.
    void disconnect();
    // Following the application's life cycle; only `resumed` matters here.
    void didChangeAppLifecycleState(AppLifecycleState state);
    // Releases a held host hand-shake; false when none is held.
    bool resumeHeldHostHandshake();
    void sendHostColdOpenBurst();
    void sendGetEngineCapabilities();
    // Not waited for by its callers; a failure is logged once per run.
    QCoro::Task<> refreshUpdateNudge();
    QCoro::Task<EngineFrame> requestUpdateCheck();

    // Heartbeat, mix status and engine health.
    void sendForegroundPresence();
    // Asks for the mix status and applies an answer that belongs to this
    // socket; answers the reply whatever socket it belongs to.
    QCoro::Task<EngineFrame> requestGetMixStatus();
    // The `state` of every engine-state reply: a play/pause flip or audio
    // turning ready reads the mix status at once.
    void refreshStatusOnEngineStateEdge(simdjson::dom::object state);
    void noteWorkerUnavailable(const EngineFrame& frame);
    void noteMixWorkerHealth(const QString& health);
    void clearWorkerHealth();

    // Boot-state hydration: the slots filled from one get_boot_state reply,
    // a subset of "readiness", "mix_status", "queued_drops" and "playlists";
    // empty when the engine could not give one or the socket changed meanwhile.
    QCoro::Task<EngineFrame> requestBootState();
    QCoro::Task<QSet<QString>> hydrateFromBootState();

    // Frame mode: frames and sends one frame without waiting for a reply;
    // true when the frame was handed to the socket.
    bool send(const OrderedJson& frame);
    // Request mode: completes with the whole reply, whatever its `status`,
    // or fails with one of the typed engine errors.
    QCoro::Task<EngineFrame> sendRequest(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultRequestTimeout);
    [[nodiscard]] OrderedJson frameOutbound(const OrderedJson& frame) { return _framer.frame(frame); }
    [[nodiscard]] bool hasPendingCompleter(const QString& id) const { return !id.isEmpty() && _pending.contains(id); }
    // Returns for a "success" reply; otherwise throws `RequestRefusedException`.
    static void throwIfRequestRefused(const EngineFrame& reply, const QString& action, const QString& subject);

    // The inbound listener: each text or binary frame of the socket.
    void receiveTextFrame(const QString& text);
    void receiveBinaryFrame(const QByteArray& data);

    // State.
    [[nodiscard]] bool isConnected() const;
    [[nodiscard]] const QString& url() const { return _url; }
    [[nodiscard]] qint64 nowMs() const;
    [[nodiscard]] qint64 handshakeGeneration() const { return _handshakeGeneration; }
    [[nodiscard]] qint64 socketGeneration() const { return _socketGeneration; }
    [[nodiscard]] bool isHandshakeHeld() const { return _hold.isHeld(); }
    [[nodiscard]] qint64 droppedMessageCount() const { return _droppedMessageCount; }
    [[nodiscard]] qint64 unhandledPushCount() const { return _unhandledPushCount; }
    [[nodiscard]] int longRequestsInFlight() const { return _longRequestsInFlight; }
    [[nodiscard]] qint64 lastInboundMs() const { return _lastInboundMs; }
    [[nodiscard]] qint64 lastClientSeq() const { return _framer.lastClientSeq(); }
    [[nodiscard]] const EngineReceiveMarks& receiveMarks() const { return _marks; }
    [[nodiscard]] const ChunkAssembler& chunkAssemblies() const { return _chunks; }
    [[nodiscard]] const WireLossCounters& wireLossCounters() const { return _wireLoss; }
    // The unreadable mix-limit problems already logged on this connection.
    [[nodiscard]] MixLimitReadWarnings& mixLimitReadWarnings() { return _mixLimitReadWarnings; }
    [[nodiscard]] const std::optional<PendingSupersede>& pendingSupersede() const { return _pendingSupersede; }

    // Published values: each notifies only when a different value is published.
    [[nodiscard]] const PublishedValue<EngineStartupStatus>& engineStartup() const { return _engineStartup; }
    [[nodiscard]] const PublishedValue<ConnectRetryStatus>& connectRetry() const { return _connectRetry; }
    [[nodiscard]] const PublishedValue<EngineCapabilityReport>& engineCapabilities() const { return _engineCapabilities; }
    [[nodiscard]] const PublishedValue<AcsWindowReport>& acsWindows() const { return _acsWindows; }

private:
    // The outcome of asking the LAN where the engine went.
    struct LanAnswer {
        enum class Kind { Answered, TimedOut, Failed };
        Kind kind = Kind::Answered;
        std::optional<QString> address;
        QString error;
    };
    struct EngineStateReading {
        std::optional<QString> audio;
        std::optional<bool> playing;
    };
    using TcpVerdict = std::shared_ptr<SettleOnce<QString>>;

    // Request mode.
    QCoro::Task<EngineFrame> sendWithBusyRetry(OrderedJson frame, std::chrono::milliseconds timeout);
    QCoro::Task<EngineFrame> dispatchOnce(OrderedJson frame, QString id, qint64 timeoutMs);
    QCoro::Task<EngineFrame> withGuestReregisterRetry(OrderedJson frame, std::chrono::milliseconds timeout, EngineFrame first);
    void expireRequest(const QString& id, const PendingRequestTable::Completer& completer, const QString& action, qint64 timeoutMs);
    void endLongRequest();
    void failWaitingRequests();

    // Inbound.
    void dropInboundFrame(const QString& error, const QString& snippet);
    void handleMessage(const EngineFrame& frame);
    void routeMessage(const EngineFrame& frame);
    void beginChunkedReply(const EngineFrame& frame);
    void appendChunk(const QString& id, const EngineFrame& frame);
    bool routeReplyShape(const EngineFrame& frame);
    // Hands a playback report to `MixStore` with the round trip of the beat it answers.
    void applyHeartbeatPlayback(const EngineFrame& playback, const std::optional<QString>& id);
    void matchReply(const EngineFrame& frame);
    qint64 countDropped() { return ++_droppedMessageCount; }

    // Connection.
    void attemptConnect();
    void onChannelReady(EngineChannel* channel, qint64 startedMs);
    void onChannelReadyFailed(EngineChannel* channel, const QString& error);
    void onHandshakeTimeout(EngineChannel* channel, qint64 startedMs);
    void onHandshakeComplete();
    QCoro::Task<> holdHostHandshake(QCoro::Task<bool> answer);
    void finishHostHandshake();
    void callAfterConnect();
    void startCapabilityReprobe();
    [[nodiscard]] bool libraryOnboardingKnown() const;
    void onTransportError(const QString& error);

    // Heartbeat.
    void startHeartbeat();
    void sendHeartbeat();
    // Silence past the dead-link bound on a link whose silence counts.
    [[nodiscard]] bool linkSilentTooLong(qint64 now) const;
    void maybeLogReliabilityCounters();
    QCoro::Task<> refreshMixStatusQuietly();
    void markMixStatusUnavailable();
    void applyMixStatusReply(const EngineFrame& reply);

    // Liveness and tear-down.
    void recoverFromDrop();
    void scheduleReconnect();
    void cleanup();
    void sweepLiveness();
    void attachLifecycleObserver();
    void detachLifecycleObserver();
    void onAppResumed();

    // After a hand-shake time-out: what answers at the address, and where the LAN says the engine went.
    void diagnoseHandshakeTimeout(const QString& url);
    TcpVerdict probeTcpPhaseOf(const QString& url);
    void abandonTcpProbe();
    QCoro::Task<> runTcpProbe(QString host, quint16 port, TcpVerdict verdict);
    QCoro::Task<> reportTcpPhase(QString url, TcpVerdict verdict);
    QCoro::Task<> raceRediscovery(QString url, TcpVerdict verdict);
    QCoro::Task<LanAnswer> askLan(QString installId);
    static QCoro::Task<> awaitLanHook(RediscoverHost hook, QString installId, std::shared_ptr<SettleOnce<LanAnswer>> answer);
    void supersede(const QString& url, const QString& found, const HostAddress& address, const QString& installId);
    // False when the frame came from another engine than a superseding
    // address promised: the move is then rolled back and the frame dropped.
    bool checkSupersedeIdentity(const std::optional<QString>& installId);
    bool rollBackUnconfirmedSupersede();

    // Boot state.
    QSet<QString> applyBootState(const EngineFrame& reply);
    void writeStatus(const QString& status);
    void joinLine(const QString& text, bool error);

    Clock& _clock;
    HostIdentity& _hostIdentity;

    QPointer<MixStore> _mixStore;
    QPointer<UpdateNudgeStore> _updateNudgeStore;
    QPointer<EngineEventLogStore> _engineEventLogStore;
    std::shared_ptr<EngineEventLogPersistence> _engineEventLogPersistence;
    BuildCheckHold _buildCheckHold;
    AfterConnect _afterConnect;
    UnregisteredRefusalHook _onUnregisteredRefusal;
    RediscoverHost _rediscoverHost;
    AddressHook _onAddressChanged;
    AddressHook _onAddressConfirmed;
    SocketClosedHook _onSocketClosed;
    QPointer<MixStatusStore> _mixStatusStore;
    QPointer<ReadinessStore> _readinessStore;

    QPointer<EngineChannel> _channel;
    QString _url;
    bool _intentionalClose = false;
    bool _guestMode = false;
    qint64 _reconnectDelayMs = kInitialReconnectDelayMs;
    qint64 _socketGeneration = 0;
    qint64 _handshakeGeneration = 0;
    HandshakeHold _hold;
    MixLimitReadWarnings _mixLimitReadWarnings;
    ScheduledTimer _handshakeTimer;
    ScheduledTimer _capabilityReprobeTimer;
    bool _updateCheckUnavailableLogged = false;

    ScheduledTimer _reconnectTimer;
    ScheduledTimer _livenessTimer;
    ScheduledTimer _resumeProbeTimer;
    bool _lifecycleObserverAttached = false;
    qint64 _lastResumeMs = 0;
    TcpVerdict _tcpProbe;  // the running probe
    bool _rediscoveryInFlight = false;
    std::optional<PendingSupersede> _pendingSupersede;

    ScheduledTimer _heartbeatTimer;
    HeartbeatStamps _heartbeatStamps;
    int _beatCount = 0;
    qint64 _lastMixStatusRequestMs = 0;
    std::optional<EngineStateReading> _lastEngineState;
    WireLossCounters _wireLoss;
    WireStatsCadence _wireStats;
    std::optional<OrderedJson> _lastLoggedCounters;
    qint64 _lastCountersLogMs = 0;

    OutboundFramer _framer;
    PendingRequestTable _pending;
    int _longRequestsInFlight = 0;

    EngineFrameParser _parser;
    EngineReceiveMarks _marks;
    ChunkAssembler _chunks;
    qint64 _lastInboundMs = 0;
    qint64 _droppedMessageCount = 0;
    qint64 _unhandledPushCount = 0;

    PublishedValue<EngineStartupStatus> _engineStartup;
    PublishedValue<ConnectRetryStatus> _connectRetry;
    PublishedValue<EngineCapabilityReport> _engineCapabilities;
    PublishedValue<AcsWindowReport> _acsWindows;
};
