#pragma once

#include "services/engine_link/engine_frame.h"
#include "services/engine_link/outbound_framer.h"
#include "services/engine_link/pending_request_table.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class Clock;
class LinkState;

// What the application sends the engine: frames that wait for nothing, and
// requests that wait for their reply under a time-out. A request resends
// after the engine's busy answers (at most twice, within 2.5 s of its start)
// and, once the hook re-registered a guest connection the engine refused as
// unregistered, once more. Every frame is numbered by the framer.
class EngineRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};
    // A request waiting longer than this keeps the link's silence checks quiet.
    static constexpr std::chrono::milliseconds kLongRequestThreshold{15'000};
    static constexpr qint64 kBusyRetryWindowMs = 2'500;
    static constexpr int kBusyRepliesBeforeGivingUp = 3;

    // Re-registers this connection as a guest; answers whether it worked.
    using UnregisteredRefusalHook = std::function<QCoro::Task<bool>()>;

    EngineRequests(LinkState& state, Clock& clock, QObject* parent = nullptr);
    ~EngineRequests() override;

    void setOnUnregisteredRefusal(UnregisteredRefusalHook hook) { _onUnregisteredRefusal = std::move(hook); }

    // Frame mode: frames and sends one frame without waiting for a reply;
    // true when the frame was handed to the socket.
    bool send(const OrderedJson& frame);
    // Request mode: completes with the whole reply, whatever its `status`,
    // or fails with one of the typed engine errors.
    QCoro::Task<EngineFrame> sendRequest(OrderedJson frame, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Returns for a "success" reply; otherwise throws `RequestRefusedException`.
    static void throwIfRequestRefused(const EngineFrame& reply, const QString& action, const QString& subject);

    [[nodiscard]] OutboundFramer& framer() { return _framer; }
    [[nodiscard]] const OutboundFramer& framer() const { return _framer; }
    [[nodiscard]] PendingRequestTable& pending() { return _pending; }
    [[nodiscard]] bool hasPendingCompleter(const QString& id) const { return !id.isEmpty() && _pending.contains(id); }
    [[nodiscard]] int longRequestsInFlight() const { return _longRequestsInFlight; }

    // A new socket: frames are numbered from 0 again.
    void resetSocket() { _framer.resetSocket(); }
    // Fails every waiting request with "WebSocket disconnected", oldest first.
    void failWaitingRequests();

signals:
    // A request stopped waiting for its reply: it timed out, or its frame
    // could not go out. A reply assembled for it later has nobody to go to.
    void requestAbandoned(const QString& id);

private:
    QCoro::Task<EngineFrame> sendWithBusyRetry(OrderedJson frame, std::chrono::milliseconds timeout);
    QCoro::Task<EngineFrame> dispatchOnce(OrderedJson frame, QString id, qint64 timeoutMs);
    QCoro::Task<EngineFrame> withGuestReregisterRetry(OrderedJson frame, std::chrono::milliseconds timeout, EngineFrame first);
    void expireRequest(const QString& id, const PendingRequestTable::Completer& completer, const QString& action, qint64 timeoutMs);
    void endLongRequest();

    LinkState& _state;
    Clock& _clock;
    UnregisteredRefusalHook _onUnregisteredRefusal;
    OutboundFramer _framer;
    PendingRequestTable _pending;
    int _longRequestsInFlight = 0;
};
