/*
 * Sends frames to the engine and turns each reply into the result of a waiting coroutine.
 * `sendRequest` runs `sendWithBusyRetry`, which calls `dispatchOnce` for each attempt, and then
 * `withGuestReregisterRetry`, which may run the busy loop once more. `dispatchOnce` puts a
 * completer into `_pending`, and a reply, the time-out or a disconnect settles it. A suspended
 * coroutine can outlive this object, so each one holds a `QPointer` and checks it before it
 * touches members again.
 */
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/link_log_tag.h"
#include "utils/json_object_reader.h"

#include "platform/clock.h"
#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/engine_channel.h"
#include "services/engine_link/host_handshake_held_exception.h"
#include "services/engine_link/link_state.h"
#include "services/engine_link/request_refused_exception.h"
#include "services/engine_link/request_timeout_exception.h"
#include "services/engine_link/web_socket_disconnected_exception.h"
#include "services/engine_link/web_socket_not_connected_exception.h"
#include "utils/app_log.h"
#include "utils/logged_failure.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kProcessing = QStringLiteral("processing");

// The `action` of an outbound frame as text; none when it has none.
std::optional<QString> actionOf(const OrderedJson& frame)
{
    const auto action = frame.is_object() ? frame.find("action") : frame.end();
    if (action == frame.end() || action->is_null())
        return std::nullopt;
    // An action that is not a string is shown as its JSON text, so the number 5 becomes "5"
    // instead of throwing.
    return QString::fromStdString(action->is_string() ? action->get<std::string>() : JsonWriter::compact(*action));
}

QString actionText(const OrderedJson& frame)
{
    return actionOf(frame).value_or(QStringLiteral("null"));
}

// A frame keeps one id through its busy retries when the caller named it or
// when it is a gesture (the engine tells a resend from a new tap by its id).
bool keepsIdAcrossRetries(const OrderedJson& frame)
{
    if (!frame.is_object())
        return false;
    const auto id = frame.find("request_id");
    const auto gestureSeq = frame.find("gesture_seq");
    return (id != frame.end() && id->is_string()) || (gestureSeq != frame.end() && !gestureSeq->is_null());
}

// The wait a busy reply asks for: its `retry_hint` in whole milliseconds
// within 0..2500, or 0 when the hint is not a number.
qint64 busyWaitMs(const EngineFrame& reply)
{
    const std::optional<double> hint = reply.reader().optionalNumber("retry_hint");
    if (!hint || !std::isfinite(*hint))
        return 0;
    // Clamped before the cast, so a huge hint cannot overflow the integer: 120.9 gives 120, -5
    // gives 0 and 9000 gives 2500.
    return qint64(std::trunc(std::clamp(*hint, 0.0, double(EngineRequests::kBusyRetryWindowMs))));
}

bool isUnregisteredRefusal(const EngineFrame& reply)
{
    return reply.text("status") == QStringLiteral("error") && reply.text("error") == QStringLiteral("unregistered_connection");
}

}  // namespace

EngineRequests::EngineRequests(LinkState& state, Clock& clock, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _clock(clock)
{
}

EngineRequests::~EngineRequests()
{
    // Callers still suspended are woken with a disconnect error; otherwise nothing but their
    // time-out would end the wait.
    failWaitingRequests();
}

void EngineRequests::failWaitingRequests()
{
    // The table is emptied before the first caller is failed, so a request that a woken caller
    // adds is not failed along with the old ones.
    for (const PendingRequestTable::Completer& completer : _pending.takeAll())
        completer->fail(std::make_exception_ptr(WebSocketDisconnectedException()));
}

// Answers whether the channel took the frame. A frame that was held back or failed to send is not
// queued for later, so the caller has to deal with `false`.
bool EngineRequests::send(const OrderedJson& frame)
{
    HandshakeHold& hold = _state.hold();
    if (hold.isHeld()) {
        hold.countHeldFrame();
        AppLog::i(kLinkLogTag, QStringLiteral("frame held back: ") + actionText(frame)
                            + QStringLiteral(" (the engine build check has not passed yet)"));
        return false;
    }
    EngineChannel* const channel = _state.channel();
    if (!channel)
        return false;
    try {
        channel->sendText(JsonWriter::compactText(_framer.frame(frame)));
        return true;
    } catch (const std::exception& error) {
        AppLog::e(kLinkLogTag, QStringLiteral("send failed — frame dropped"),
                  OrderedJson{{"action", JsonWriter::utf8(actionText(frame))}, {"error", error.what()}});
        return false;
    }
}

QCoro::Task<EngineFrame> EngineRequests::sendRequest(OrderedJson frame, std::chrono::milliseconds timeout)
{
    if (!_state.channel())
        throw WebSocketNotConnectedException();
    QPointer<EngineRequests> self(this);
    const bool isLong = timeout > kLongRequestThreshold;
    // The heartbeat does not take silence for a dead link while a long request runs, so each
    // increment needs its `endLongRequest` on the normal path and on the failing one.
    if (isLong)
        ++_longRequestsInFlight;
    try {
        // The frame is copied here because the retry after a re-registration may need it again.
        std::optional<EngineFrame> result = co_await sendWithBusyRetry(frame, timeout);
        if (self)
            result = co_await withGuestReregisterRetry(std::move(frame), timeout, *result);
        if (self && isLong)
            self->endLongRequest();
        co_return *result;
    } catch (...) {
        if (self && isLong)
            self->endLongRequest();
        throw;
    }
}

void EngineRequests::endLongRequest()
{
    _longRequestsInFlight = std::max(0, _longRequestsInFlight - 1);
}

QCoro::Task<EngineFrame> EngineRequests::sendWithBusyRetry(OrderedJson frame, std::chrono::milliseconds timeout)
{
    // After each suspension the link (and the clock it was given) may be
    // gone: `self` is checked before either is touched again.
    QPointer<EngineRequests> self(this);
    // Both limits count from the first attempt, so busy retries use up the caller's time-out
    // instead of renewing it.
    const qint64 start = _clock.monotonicMs();
    const qint64 deadline = start + timeout.count();
    const bool keepsId = keepsIdAcrossRetries(frame);
    std::optional<QString> keptId;
    if (const auto callerId = frame.find("request_id"); keepsId && callerId != frame.end() && callerId->is_string())
        keptId = QString::fromStdString(callerId->get<std::string>());

    int ordinal = 1;  // of the next busy reply
    std::optional<QString> lastHeldBy;
    while (true) {
        if (!self)
            throw WebSocketDisconnectedException();
        if (self->_clock.monotonicMs() >= deadline)
            throw RequestTimeoutException();
        QString id;
        // A kept id is taken once and used for all attempts. Otherwise each attempt has its own
        // id, and a late reply to an earlier one cannot settle the current one.
        if (keepsId) {
            if (!keptId)
                keptId = self->_framer.takeId(OutboundFramer::kRequestPrefix);
            id = *keptId;
        } else {
            id = self->_framer.takeId(OutboundFramer::kRequestPrefix);
        }
        // Only the time that is left is passed on: with a time-out of 10,000 ms and 400 ms gone,
        // this attempt gets 9,600.
        const EngineFrame reply = co_await self->dispatchOnce(frame, id, deadline - self->_clock.monotonicMs());
        if (reply.text("status") != kProcessing || !reply.memberText("retry_hint") || !self)
            co_return reply;

        std::optional<QString> heldBy = reply.memberExcerpt("held_by");
        if (!heldBy)
            heldBy = lastHeldBy;
        const qint64 waitMs = busyWaitMs(reply);
        const qint64 now = self->_clock.monotonicMs();
        // Gives up before a wait that could not end in time. With a start at 0 and a window of
        // 2500 ms, a hint of 300 at 2300 would end at 2600, so the caller is told at once.
        if (ordinal == kBusyRepliesBeforeGivingUp || now + waitMs >= start + kBusyRetryWindowMs || now + waitMs >= deadline)
            throw BusyRejectException(heldBy);
        co_await self->_clock.sleep(waitMs);
        ++ordinal;
        lastHeldBy = heldBy;
    }
}

QCoro::Task<EngineFrame> EngineRequests::dispatchOnce(OrderedJson frame, QString id, qint64 timeoutMs)
{
    QPointer<EngineRequests> self(this);
    const auto completer = std::make_shared<ReplyCompleter>();
    // Entered before the frame is sent, so that a reply finds its completer however soon it comes.
    _pending.insert(id, completer);
    OrderedJson attempt = frame;
    attempt["request_id"] = JsonWriter::utf8(id);
    if (!send(attempt)) {
        // Removed only if the entry still holds this completer, since another attempt may use the
        // same id.
        _pending.removeIf(id, completer);
        emit requestAbandoned(id);
        if (_state.hold().isHeld())
            throw HostHandshakeHeldException(actionOf(frame));
        AppLog::w(kLinkLogTag, QStringLiteral("request could not be sent — failing it now rather than waiting out the deadline"),
                  OrderedJson{{"request_id", JsonWriter::utf8(id)}, {"action", JsonWriter::utf8(actionText(frame))}});
        throw WebSocketNotConnectedException();
    }

    const QString action = actionText(frame);
    // The timer holds the completer itself but the link only weakly, so the caller still gets its
    // time-out if the link is gone when the timer fires.
    const Clock::TimerId timer = _clock.schedule(timeoutMs * 1000, loggingFailure(kLinkLogTag, QStringLiteral("request time-out"), [self, id, completer, action, timeoutMs] {
        if (completer->isSettled())
            return;
        // The entry is removed before the completer fails, so the id is free when the caller goes
        // on.
        if (self)
            self->expireRequest(id, completer, action, timeoutMs);
        completer->fail(std::make_exception_ptr(RequestTimeoutException()));
    }));
    // The clock is only touched while the link lives: it may be gone with it.
    try {
        EngineFrame reply = co_await completer->settled();
        if (self)
            self->_clock.cancel(timer);
        co_return reply;
    } catch (...) {
        if (self)
            self->_clock.cancel(timer);
        throw;
    }
}

void EngineRequests::expireRequest(const QString& id, const PendingRequestTable::Completer& completer, const QString& action,
                                   qint64 timeoutMs)
{
    AppLog::w(kLinkLogTag, QStringLiteral("request timed out — a late reply will be dropped by the reply router"),
              OrderedJson{{"request_id", JsonWriter::utf8(id)}, {"action", JsonWriter::utf8(action)}, {"timeout_ms", timeoutMs}});
    _pending.removeIf(id, completer);
    emit requestAbandoned(id);
}

QCoro::Task<EngineFrame> EngineRequests::withGuestReregisterRetry(OrderedJson frame, std::chrono::milliseconds timeout,
                                                                  EngineFrame first)
{
    // A refused `register_guest` is excepted, because registering again in answer to it could go
    // round in circles.
    if (!isUnregisteredRefusal(first) || actionOf(frame) == QStringLiteral("register_guest") || !_onUnregisteredRefusal)
        co_return first;
    QPointer<EngineRequests> self(this);
    AppLog::w(kLinkLogTag, QStringLiteral("action refused: this connection has no class — re-registering"),
              OrderedJson{{"action", JsonWriter::utf8(actionText(frame))}});
    // Copied into the coroutine, because the member may vanish with this object while the hook is
    // suspended.
    const UnregisteredRefusalHook hook = _onUnregisteredRefusal;
    bool registered = false;
    try {
        registered = co_await hook();
    } catch (const std::exception& error) {
        AppLog::w(kLinkLogTag, QStringLiteral("re-registration hook threw"), QString::fromUtf8(error.what()));
        co_return first;
    }
    if (!registered || !self)
        co_return first;
    // The second run gets the full time-out again, so the call can last longer than `timeout`. Its
    // reply is returned as it is, even another refusal, so there is one re-registration at most.
    EngineFrame second = co_await self->sendWithBusyRetry(std::move(frame), timeout);
    co_return second;
}

// Only the status "success" passes; a reply without a status counts as refused. The engine's own
// message is preferred, and without one the text is built, such as: x refused for "y" (status:
// unknown).
void EngineRequests::throwIfRequestRefused(const EngineFrame& reply, const QString& action, const QString& subject)
{
    if (reply.text("status") == QStringLiteral("success"))
        return;
    const std::optional<QString> message = reply.memberExcerpt("message");
    if (message && !message->isEmpty())
        throw RequestRefusedException(*message);
    throw RequestRefusedException(action + QStringLiteral(" refused for \"") + subject + QStringLiteral("\" (status: ")
                                  + reply.memberExcerpt("status").value_or(QStringLiteral("unknown")) + QStringLiteral(")"));
}
