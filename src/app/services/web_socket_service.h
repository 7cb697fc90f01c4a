#pragma once

#include "models/acs_window_report.h"
#include "models/connect_retry_status.h"
#include "models/engine_capability_report.h"
#include "models/engine_startup_status.h"
#include "platform/scheduled_timer.h"
#include "services/chunk_assembler.h"
#include "services/engine_frame.h"
#include "services/engine_frame_parser.h"
#include "services/engine_receive_marks.h"
#include "services/handshake_hold.h"
#include "services/outbound_framer.h"
#include "services/pending_request_table.h"
#include "state/published_value.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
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
class MixStore;
class UpdateNudgeStore;

// The one client of the engine: one WebSocket of JSON text frames to
// ws://host:port. It frames and sends what the application asks of the
// engine, matches the engine's replies (whole or in chunks) to the requests
// waiting for them, holds the host hand-shake while the engine build check
// runs, and writes the connection status into `MixStore`.
//
// Stores and hooks are handed over after construction; a step whose store or
// hook was not given does nothing. Everything runs on the event loop's thread,
// and every timer runs on the given clock.
class WebSocketService final : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultPort = 6789;
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout{10'000};
    static constexpr std::chrono::milliseconds kUpdateCheckTimeout{30'000};
    // A request waiting longer than this keeps the link's silence checks quiet.
    static constexpr std::chrono::milliseconds kLongRequestThreshold{15'000};
    static constexpr qint64 kHandshakeTimeoutMs = 15'000;
    static constexpr qint64 kBusyRetryWindowMs = 2'500;
    static constexpr int kBusyRepliesBeforeGivingUp = 3;
    static constexpr qint64 kCapabilityReprobeMs = 10'000;
    static constexpr qint64 kInitialReconnectDelayMs = 5'000;

    // Answers no value when the engine build check does not apply, else
    // whether the host hand-shake may go on.
    using BuildCheckHold = std::function<std::optional<QCoro::Task<bool>>()>;
    using AfterConnect = std::function<QCoro::Task<>()>;
    // Re-registers this connection as a guest; answers whether it worked.
    using UnregisteredRefusalHook = std::function<QCoro::Task<bool>()>;

    WebSocketService(Clock& clock, HostIdentity& hostIdentity, QObject* parent = nullptr);
    ~WebSocketService() override;

    // The process-wide client, made on first use and never freed.
    static WebSocketService& instance();

    // Stores and hooks.
    void setMixStore(MixStore* store);
    void setUpdateNudgeStore(UpdateNudgeStore* store);
    void setEngineEventLogStore(EngineEventLogStore* store);
    void setEngineEventLogPersistence(std::shared_ptr<EngineEventLogPersistence> persistence);
    void setBuildCheckHold(BuildCheckHold hook) { _buildCheckHold = std::move(hook); }
    void setAfterConnect(AfterConnect hook) { _afterConnect = std::move(hook); }
    void setOnUnregisteredRefusal(UnregisteredRefusalHook hook) { _onUnregisteredRefusal = std::move(hook); }
    [[nodiscard]] bool guestMode() const { return _guestMode; }
    void setGuestMode(bool value) { _guestMode = value; }

    // Connection and hand-shake.
    void connect(const QString& host, int port);
    // Releases a held host hand-shake; false when none is held.
    bool resumeHeldHostHandshake();
    void sendHostColdOpenBurst();
    void sendGetEngineCapabilities();
    // Not waited for by its callers; a failure is logged once per run.
    QCoro::Task<> refreshUpdateNudge();
    QCoro::Task<EngineFrame> requestUpdateCheck();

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

    // Published values: each notifies only when a different value is published.
    [[nodiscard]] const PublishedValue<EngineStartupStatus>& engineStartup() const { return _engineStartup; }
    [[nodiscard]] const PublishedValue<ConnectRetryStatus>& connectRetry() const { return _connectRetry; }
    [[nodiscard]] const PublishedValue<EngineCapabilityReport>& engineCapabilities() const { return _engineCapabilities; }
    [[nodiscard]] const PublishedValue<AcsWindowReport>& acsWindows() const { return _acsWindows; }

private:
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
    void recoverFromDrop();
    void cleanup();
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

    QPointer<EngineChannel> _channel;
    QString _url;
    bool _intentionalClose = false;
    bool _guestMode = false;
    qint64 _reconnectDelayMs = kInitialReconnectDelayMs;
    qint64 _socketGeneration = 0;
    qint64 _handshakeGeneration = 0;
    HandshakeHold _hold;
    ScheduledTimer _handshakeTimer;
    ScheduledTimer _capabilityReprobeTimer;
    bool _updateCheckUnavailableLogged = false;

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
