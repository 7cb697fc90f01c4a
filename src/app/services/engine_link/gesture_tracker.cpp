/*
 * Sends gestures and tracks each one until it is answered, redelivered or given up. `sendTracked`
 * puts a sent frame into `_pending` with a deadline; `acknowledge` settles it from a reply, while
 * a timeout, an eviction or a socket reset takes it through `resolveLostTap`. A gesture that may
 * still be replayed moves to `_outbox`, and `drainReplayQueue` sends it once more under the same
 * id and puts it back into `_pending`. A generation per replay group tells whether a newer gesture
 * has replaced an older one.
 */
#include "services/engine_link/gesture_tracker.h"

#include "models/engine/engine_event.h"
#include "platform/clock.h"
#include "platform/scheduled_timer.h"
#include "services/app_log/action_telemetry.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_receive_marks.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/link_state.h"
#include "services/engine_link/wire_loss_counters.h"
#include "utils/app_log.h"

#include <QDateTime>
#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

const QString kTransportPlay = QStringLiteral("transport_play");
const QString kTransportPause = QStringLiteral("transport_pause");
const QString kSetActiveLane = QStringLiteral("set_active_lane");
const QString kHeldForRedelivery = QStringLiteral("held-for-redelivery");
// Both a status the engine answers with and an outcome decided here when a newer gesture of the
// group exists.
const QString kSuperseded = QStringLiteral("superseded");
const QString kGaveUpPrefix = QStringLiteral("gave-up:");

QString num(qint64 value) { return QString::number(value); }

bool isBusyStatus(const QString& status)
{
    return status == QStringLiteral("processing") || status == QStringLiteral("warming")
           || status == QStringLiteral("overloaded");
}

}  // namespace

struct GestureTracker::Pending {
    explicit Pending(Clock& clock) : timer(clock) {}

    QString action;
    // The frame as sent, request id included, so that a resend repeats the same id.
    OrderedJson frame;
    // Time of the latest send; round-trip times count from here.
    qint64 sentAtMs = 0;
    // Time of the first send, never moved by a resend. The busy window, the replay window and the
    // host hold cap count from here, so resending cannot prolong them.
    qint64 firstSentAtMs = 0;
    bool replayable = false;
    // The framer's number for the latest send, compared with the engine's contiguous mark;
    // negative means unknown.
    qint64 clientSeq = -1;
    OutcomeCallback onOutcome;
    bool outcomeReported = false;
    QString replayGroup;
    // The gesture is its group's newest while this equals the group's entry in
    // `_replayGroupGeneration`.
    qint64 groupGeneration = 0;
    int busyRetries = 0;
    bool redelivered = false;
    int hostHoldExtensions = 0;
    // The contiguous mark at the last extension; a further extension needs a higher one.
    qint64 hostHoldMark = -1;
    quint64 revision = 0;
    ScheduledTimer timer;

    // A gesture numbered for this socket that may not be replayed is not resent after busy either.
    [[nodiscard]] bool busyRetryable() const
    {
        // A missing or null number counts as unnumbered. So "new_mix" is resent after a busy
        // answer although it is not replayable, while a seek is not.
        const auto seq = frame.find("gesture_seq");
        return replayable || seq == frame.end() || seq->is_null();
    }
};

GestureTracker::GestureTracker(LinkState& state, EngineRequests& requests, const EngineReceiveMarks& marks,
                               WireLossCounters& counters, Clock& clock, std::function<void()> revalidate,
                               QObject* parent)
    : QObject(parent)
    , _state(state)
    , _requests(requests)
    , _marks(marks)
    , _counters(counters)
    , _clock(clock)
    , _revalidate(std::move(revalidate))
{
}

GestureTracker::~GestureTracker() = default;

// Monotonic time, so ages and windows are unaffected when the wall clock is set; 1,999 us counts
// as 1 ms.
qint64 GestureTracker::nowMs() const { return _clock.monotonicUs() / 1000; }

bool GestureTracker::sendTransportPlay()
{
    // Emitted before the send and whatever its result, so listeners learn the wish even when the
    // frame cannot go out.
    emit pauseRequested(false);
    const bool sent = sendTracked(OrderedJson{{"action", kTransportPlay.toStdString()}}, true);
    logActionSend(kTransportPlay, sent, _clock);
    return sent;
}

bool GestureTracker::sendTransportPause()
{
    emit pauseRequested(true);
    const bool sent = sendTracked(OrderedJson{{"action", kTransportPause.toStdString()}}, true);
    logActionSend(kTransportPause, sent, _clock);
    return sent;
}

// Numbered and not replayable, which rules out both a resend after a busy answer and a redelivery
// after a loss: a lost seek is either superseded or given up.
bool GestureTracker::sendTransportSeekDownbeat(double downbeat)
{
    OrderedJson frame{{"action", "transport_seek_downbeat"}, {"downbeat", downbeat}};
    frame["gesture_seq"] = nextGestureSeq();
    return sendTracked(frame, false);
}

bool GestureTracker::sendTransportSeekRelative(double offsetDownbeats)
{
    OrderedJson frame{{"action", "transport_seek_relative"}, {"offset_downbeats", offsetDownbeats}};
    frame["gesture_seq"] = nextGestureSeq();
    return sendTracked(frame, false);
}

bool GestureTracker::sendSetActiveLane(const QString& lane)
{
    OrderedJson frame{{"action", kSetActiveLane.toStdString()}, {"lane", lane.toStdString()}};
    frame["gesture_seq"] = nextGestureSeq();
    return sendTracked(frame, false);
}

// Not replayable, since a second delivery could start another mix; a timed-out request ends as
// given up unless a newer gesture of its group superseded it.
bool GestureTracker::requestNewMix(const QString& name)
{
    return sendTracked(OrderedJson{{"action", "new_mix"}, {"name", name.toStdString()}}, false);
}

bool GestureTracker::requestSetTheme(const QString& description, OutcomeCallback onOutcome)
{
    return sendTracked(OrderedJson{{"action", "set_theme"}, {"description", description.toStdString()}}, true,
                       std::move(onOutcome));
}

bool GestureTracker::requestClearTheme() { return sendTracked(OrderedJson{{"action", "clear_theme"}}, true); }

bool GestureTracker::sendTracked(const OrderedJson& frame, bool replayable, OutcomeCallback onOutcome)
{
    // A string id already in the frame is kept; otherwise the framer supplies one with the gesture
    // prefix.
    const auto givenId = frame.find("request_id");
    const QString id = givenId != frame.end() && givenId->is_string()
                           ? QString::fromStdString(givenId->get<std::string>())
                           : _requests.framer().takeId(OutboundFramer::kGesturePrefix);
    OrderedJson copy = frame;
    copy["request_id"] = id.toStdString();
    // Registration follows the send, so a frame that could not go out leaves nothing pending. The
    // caller then learns of it from the false result alone; `onOutcome` is not called.
    if (!_requests.send(copy))
        return false;
    registerPending(id, copy, replayable, std::move(onOutcome));
    return true;
}

// Gestures of one group replace each other: after play then pause, only the pause is still worth
// replaying. An action not named here forms a group of its own, so a newer seek of the same kind
// replaces an older one.
QString GestureTracker::replayGroupFor(const QString& action)
{
    if (action == kTransportPlay || action == kTransportPause)
        return QStringLiteral("transport");
    if (action == QStringLiteral("set_theme") || action == QStringLiteral("clear_theme"))
        return QStringLiteral("theme");
    if (action == QStringLiteral("stop_mix") || action == QStringLiteral("new_mix"))
        return QStringLiteral("mix_lifecycle");
    return action;
}

GestureTracker::PendingPtr GestureTracker::find(const QString& id) const
{
    // A linear search, because the vector keeps the order of registration that eviction relies on.
    for (const auto& [key, pending] : _pending) {
        if (key == id)
            return pending;
    }
    return nullptr;
}

bool GestureTracker::hasPendingAck(const QString& id) const { return !id.isEmpty() && find(id) != nullptr; }

std::optional<GestureAckSink::PendingGesture> GestureTracker::pendingGesture(const QString& id) const
{
    const PendingPtr pending = id.isEmpty() ? nullptr : find(id);
    if (!pending)
        return std::nullopt;
    return PendingGesture{pending->action, pending->revision};
}

void GestureTracker::registerPending(const QString& id, const OrderedJson& frame, bool replayable,
                                     OutcomeCallback onOutcome)
{
    // Makes room first, oldest entry first. An evicted gesture is treated like a timed-out one and
    // may still be queued for replay.
    while (static_cast<int>(_pending.size()) >= kMaxPending) {
        // Copies the id and the shared pointer, which keeps both valid after the erase below.
        const auto [oldestId, oldest] = _pending.front();
        _pending.erase(_pending.begin());
        oldest->timer.stop();
        emit hostHoldingEnded(oldestId);
        const QString outcome = resolveLostTap(oldestId, oldest);
        reportLostTapOutcome(*oldest, outcome);
        if (outcome != kSuperseded) {
            recordTapAckEvent(true, oldest->action,
                              QStringLiteral("age_ms=") + num(nowMs() - oldest->firstSentAtMs) + QStringLiteral(" socket=")
                                  + connectionStatusText() + QStringLiteral(" reason=ack-map-evicted outcome=") + outcome);
        }
    }
    auto pending = std::make_shared<Pending>(_clock);
    const auto action = frame.find("action");
    pending->action = action != frame.end() && action->is_string() ? QString::fromStdString(action->get<std::string>())
                                                                    : QStringLiteral("unknown");
    pending->replayGroup = replayGroupFor(pending->action);
    // One counter serves all groups. If a play gets 7 and the following pause 8, the transport
    // group holds 8 and the play counts as superseded; a theme gesture numbered 9 leaves that
    // group alone.
    pending->groupGeneration = ++_replayGeneration;
    _replayGroupGeneration.insert(pending->replayGroup, pending->groupGeneration);
    pending->frame = frame;
    pending->sentAtMs = pending->firstSentAtMs = nowMs();
    pending->replayable = replayable;
    // Valid only because the frame was sent just before, with no other send in between.
    pending->clientSeq = _requests.framer().lastClientSeq();
    pending->onOutcome = std::move(onOutcome);
    pending->revision = ++_lastRevision;
    startDeadline(id, pending, kAckDeadlineMs);
    _pending.emplace_back(id, std::move(pending));
}

void GestureTracker::startDeadline(const QString& id, const PendingPtr& pending, qint64 ms)
{
    // The timer captures the id, not the entry, so a deadline that fires after the entry was
    // removed finds nothing and does nothing.
    pending->timer.start(ms, [this, id] { onAckTimeout(id); });
}

// Leaves the timer alone; callers that drop an entry for good stop it themselves.
void GestureTracker::removePending(const QString& id)
{
    const auto it = std::find_if(_pending.begin(), _pending.end(), [&](const auto& entry) { return entry.first == id; });
    if (it != _pending.end())
        _pending.erase(it);
}

// Ends tracking for a settled gesture. The end of holding is signalled even if no hold had
// started, so listeners must accept an id they do not know.
void GestureTracker::clearPending(const QString& id)
{
    if (const PendingPtr pending = find(id))
        pending->timer.stop();
    removePending(id);
    emit hostHoldingEnded(id);
}

bool GestureTracker::acknowledge(const QString& id, const EngineFrame& reply)
{
    // This shared pointer keeps the entry, and the `action` reference taken from it below, alive
    // after `clearPending` has removed it from the list.
    const PendingPtr pending = find(id);
    if (!pending)
        return false;
    // Raised for each reply, also a busy one that leaves the gesture pending, so a caller
    // comparing revisions sees that this frame was handled.
    pending->revision = ++_lastRevision;
    const QString status = reply.text("status").value_or(QString());
    const qint64 rtt = nowMs() - pending->sentAtMs;
    const QString& action = pending->action;

    if (status == kSuperseded) {
        const qint64 count = ++_counters.superseded;
        maybeRecordLate(action, rtt);
        reportOutcome(*pending, ActionAckOutcome::superseded);
        clearPending(id);
        AppLog::d(kLinkLogTag, QStringLiteral("action superseded (request_id=") + id + QStringLiteral(" action=") + action
                            + QStringLiteral(") — newer gesture won; supersededActionCount=") + num(count));
        return true;
    }

    if (isBusyStatus(status)) {
        const QString heldBy = reply.memberShown("held_by");
        // Three limits apply: the gesture must allow a resend, retries must remain, and the window
        // since the first send must still be open. Otherwise the busy answer is final.
        if (pending->busyRetryable() && pending->busyRetries < kMaxBusyRetries
            && nowMs() - pending->firstSentAtMs < kBusyRetryWindowMs) {
            qint64 delay = kBusyDefaultDelayMs;
            if (const auto hint = reply.member("retry_hint"); hint && hint->is_number()) {
                const double value = hint->get_double().value_unsafe();
                // Keeps the engine's hint between 0 and the maximum, and drops fractions: -5
                // becomes 0 and 120.7 becomes 120. Without a numeric hint the default delay
                // stands.
                delay = static_cast<qint64>(std::clamp(value, 0.0, static_cast<double>(kBusyMaxDelayMs)));
            }
            ++pending->busyRetries;
            // The acknowledgement deadline must not fire during the wait; the same timer now
            // carries the retry, and `resendAfterBusy` starts a new deadline.
            pending->timer.stop();
            AppLog::i(kLinkLogTag, QStringLiteral("action ") + action + QStringLiteral(" (request_id=") + id
                                + QStringLiteral(") got status=") + status + QStringLiteral(" (held_by=") + heldBy
                                + QStringLiteral(") — retry ") + num(pending->busyRetries) + QStringLiteral("/")
                                + num(kMaxBusyRetries) + QStringLiteral(" in ") + num(delay)
                                + QStringLiteral("ms (same id, dedup-safe)"));
            // A weak pointer, because the entry owns the timer and a shared one would make the
            // entry keep itself alive. Comparing with `find` also skips the resend if the id is
            // gone or names another entry by then.
            pending->timer.start(delay, [this, id, weak = std::weak_ptr<Pending>(pending)] {
                const PendingPtr same = weak.lock();
                if (same && find(id) == same)
                    resendAfterBusy(id, same);
            });
            return true;
        }
        const qint64 count = ++_counters.busyDropped;
        AppLog::e(kLinkLogTag, QStringLiteral("action ") + action + QStringLiteral(" (request_id=") + id
                            + QStringLiteral(") GAVE UP after ") + num(pending->busyRetries)
                            + QStringLiteral(" busy retr(ies) — status=") + status + QStringLiteral(" held_by=") + heldBy
                            + QStringLiteral("; the action never executed (busyDroppedActionCount=") + num(count)
                            + QStringLiteral(")"));
        recordTapAckEvent(true, action,
                          QStringLiteral("age_ms=") + num(nowMs() - pending->firstSentAtMs)
                              + QStringLiteral(" reason=busy attempts=") + num(pending->busyRetries)
                              + QStringLiteral(" status=") + status + QStringLiteral(" outcome=gave-up:busy"));
        // Reported before `giveUp`, which would report the loss without the engine's code; only
        // the first report reaches the callback.
        reportOutcome(*pending, ActionAckOutcome::lost, reply.memberExcerpt("code"));
        // Recording is off because the telemetry event was already written just above.
        giveUp(*pending, QStringLiteral("busy"), reply.memberExcerpt("held_by"), false);
        clearPending(id);
        return true;
    }

    // "ignored" is the engine turning the gesture down for this role: a refusal like "error".
    if (status == QStringLiteral("error") || status == QStringLiteral("ignored")) {
        const TapRefusal refusal = TapRefusal::fromReply(reply.object());
        const bool expected = reply.isTrue("expected_refusal");
        AppLog::i(kLinkLogTag,
                  QStringLiteral("action ") + action + QStringLiteral(" (request_id=") + id
                      + QStringLiteral(") REFUSED by the host (code=") + refusal.code.value_or(QStringLiteral("null"))
                      + QStringLiteral(", expected=") + (expected ? "true" : "false")
                      + QStringLiteral(") — surfacing it; the wire is fine"),
                  refusal.toString() + QStringLiteral(" message=") + refusal.message.value_or(QStringLiteral("null")));
        maybeRecordLate(action, rtt);
        // Goes out for an expected refusal too.
        if (action == kSetActiveLane)
            emit laneSwitchRefused();
        // Must precede `giveUp`: its own report says `lost` and would otherwise hide that the
        // engine refused.
        reportOutcome(*pending, ActionAckOutcome::refused, refusal.code);
        // An expected refusal is counted and signalled apart and does not add to the given-up
        // count.
        if (expected) {
            ++_counters.expectedRefusals;
            emit expectedRefusal(action, refusal);
        } else {
            giveUp(*pending, QStringLiteral("refused"), std::nullopt, true, refusal);
        }
        clearPending(id);
        return true;
    }

    // Any other answer, a missing status included, means the engine took the gesture; only a
    // plain "success" confirms the transport state it asked for.
    if (status == QStringLiteral("success") && (action == kTransportPlay || action == kTransportPause))
        emit transportAcknowledged(action == kTransportPlay);
    maybeRecordLate(action, rtt);
    reportOutcome(*pending, ActionAckOutcome::applied);
    clearPending(id);
    return true;
}

void GestureTracker::resendAfterBusy(const QString& id, const PendingPtr& pending)
{
    // A resend that cannot go out is handled as a deadline that has just passed, so the gesture
    // may be held, queued for replay or given up.
    if (!_requests.send(pending->frame)) {
        onAckTimeout(id);
        return;
    }
    // Round-trip time and host hold coverage now refer to this send; the first send time stays.
    pending->sentAtMs = nowMs();
    pending->clientSeq = _requests.framer().lastClientSeq();
    startDeadline(id, pending, kAckDeadlineMs);
}

void GestureTracker::onAckTimeout(const QString& id)
{
    // The local shared pointer keeps the entry and its timer alive while this runs from that
    // timer's own callback and the list lets go of it.
    const PendingPtr pending = find(id);
    if (!pending)
        return;
    pending->timer.stop();
    // With an extension granted the entry stays pending under a new deadline, and nothing is
    // counted as unacknowledged.
    if (extendHostHold(id, pending))
        return;
    removePending(id);
    emit hostHoldingEnded(id);
    const qint64 count = ++_counters.unacked;
    const qint64 elapsed = nowMs() - pending->sentAtMs;
    const QString contiguous = _marks.contiguousMarkSeen() ? num(_marks.recvContiguousSeq()) : QStringLiteral("none");
    AppLog::w(kLinkLogTag, QStringLiteral("UNACKED action=") + pending->action + QStringLiteral(" request_id=") + id
                        + QStringLiteral(" elapsed=") + num(elapsed) + QStringLiteral("ms wsStatus=")
                        + connectionStatusText() + QStringLiteral(" class=unknown (client_seq=") + num(pending->clientSeq)
                        + QStringLiteral(" server_recv_seq=") + num(_marks.recvSeq())
                        + QStringLiteral(" server_contiguous_seq=") + contiguous
                        + QStringLiteral(") — revalidating socket (unackedActionCount=") + num(count) + QStringLiteral(")"));
    // Runs after the entry has left `_pending`, so a gesture queued for replay is not in both
    // lists.
    const QString outcome = resolveLostTap(id, pending);
    reportLostTapOutcome(*pending, outcome);
    recordTapAckEvent(true, pending->action,
                      QStringLiteral("age_ms=") + num(elapsed) + QStringLiteral(" socket=") + connectionStatusText()
                          + QStringLiteral(" reason=timeout class=unknown client_seq=") + num(pending->clientSeq)
                          + QStringLiteral(" recv_seq=") + num(_marks.recvSeq()) + QStringLiteral(" recv_contiguous_seq=")
                          + num(_marks.recvContiguousSeq()) + QStringLiteral(" outcome=") + outcome);
    revalidateSocket();
}

// Grants more time when the engine has the frame but has not answered. The contiguous mark must
// have reached the frame's number: with `clientSeq` 12, a mark of 12 covers it and 11 does not.
// False leaves the gesture to be treated as lost.
bool GestureTracker::extendHostHold(const QString& id, const PendingPtr& pending)
{
    const qint64 mark = _marks.recvContiguousSeq();
    const bool covered = pending->clientSeq >= 0 && _marks.contiguousMarkSeen() && mark >= pending->clientSeq;
    // Without a socket, or during a deliberate close, no answer can be expected, so there is
    // nothing to hold for.
    if (!covered || !_state.channel() || _state.intentionalClose())
        return false;
    const qint64 age = nowMs() - pending->firstSentAtMs;
    const QString& action = pending->action;
    if (age >= kHostHoldCapMs) {
        AppLog::w(kLinkLogTag, QStringLiteral("host hold EXPIRED for action=") + action + QStringLiteral(" request_id=") + id
                            + QStringLiteral(" after ") + num(age) + QStringLiteral("ms (cap ") + num(kHostHoldCapMs)
                            + QStringLiteral("ms) — the host kept talking but never answered this tap; treating it as lost"));
        return false;
    }
    // The first extension needs coverage only. Later ones need progress: after an extension at
    // mark 12, a timeout still at 12 is refused, while 13 earns another.
    if (pending->hostHoldExtensions > 0 && pending->hostHoldMark >= mark) {
        AppLog::w(kLinkLogTag, QStringLiteral("host hold NOT renewed for action=") + action + QStringLiteral(" request_id=") + id
                            + QStringLiteral(" — the contiguous mark has not moved since the last extension (")
                            + num(pending->hostHoldMark) + QStringLiteral("); the host stopped echoing progress"));
        return false;
    }
    const qint64 extension = pending->hostHoldExtensions == 0 ? kFirstHostHoldMs : kLaterHostHoldMs;
    ++pending->hostHoldExtensions;
    pending->hostHoldMark = mark;
    startDeadline(id, pending, extension);
    // Count, signal and telemetry belong to the start of a hold, so renewals only log.
    if (pending->hostHoldExtensions == 1) {
        ++_hostHoldingActionCount;
        emit hostHoldingStarted(id, action);
        recordTapAckEvent(false, action,
                          QStringLiteral("reason=host-holding age_ms=") + num(age) + QStringLiteral(" client_seq=")
                              + num(pending->clientSeq) + QStringLiteral(" recv_contiguous_seq=") + num(mark));
    }
    AppLog::i(kLinkLogTag, QStringLiteral("HOST HOLDING action=") + action + QStringLiteral(" request_id=") + id
                        + QStringLiteral(" — the contiguous mark (") + num(mark) + QStringLiteral(") covers client_seq=")
                        + num(pending->clientSeq)
                        + QStringLiteral(", so the host HAS this frame and has not finished (age_ms=") + num(age)
                        + QStringLiteral("); extending the ack deadline by ") + num(extension)
                        + QStringLiteral("ms (extension ") + num(pending->hostHoldExtensions)
                        + QStringLiteral(", never re-sending; hostHoldingActionCount=") + num(_hostHoldingActionCount)
                        + QStringLiteral(")"));
    revalidateSocket();
    return true;
}

// Decides what becomes of an unanswered gesture and returns the outcome as text for reports and
// telemetry. Replay is tried first, then a newer gesture excuses the loss, and only what remains
// is given up, for example as "gave-up:redelivery-unacked" after an unanswered replay.
QString GestureTracker::resolveLostTap(const QString& id, const PendingPtr& pending)
{
    if (isReplayable(*pending)) {
        enqueueReplay(id, pending);
        return kHeldForRedelivery;
    }
    if (supersededByNewerIntent(*pending))
        return kSuperseded;
    const QString cause = pending->redelivered ? QStringLiteral("redelivery-unacked")
                          : pending->replayable ? QStringLiteral("too-stale")
                                                : QStringLiteral("not-replayable");
    // Callers write their own telemetry with the returned outcome, so `giveUp` does not add a
    // second event.
    giveUp(*pending, cause, std::nullopt, false);
    return kGaveUpPrefix + cause;
}

bool GestureTracker::isReplayable(const Pending& pending) const
{
    // All four must hold: replayable by kind, not yet redelivered, still the newest of its group,
    // and no older than the window, whose last millisecond counts.
    return pending.replayable && !pending.redelivered
           && _replayGroupGeneration.value(pending.replayGroup) == pending.groupGeneration
           && nowMs() - pending.firstSentAtMs <= kReplayWindowMs;
}

bool GestureTracker::supersededByNewerIntent(const Pending& pending) const
{
    return _replayGroupGeneration.value(pending.replayGroup) != pending.groupGeneration;
}

void GestureTracker::enqueueReplay(const QString& id, const PendingPtr& pending)
{
    // When the queue is full the oldest entry is given up, which keeps the latest gestures.
    while (static_cast<int>(_outbox.size()) >= kMaxReplays) {
        const PendingPtr oldest = _outbox.front();
        _outbox.erase(_outbox.begin());
        giveUp(*oldest, QStringLiteral("outbox-overflow"));
    }
    // The queue stores entries without their ids, so the frame must carry the id for
    // `drainReplayQueue` to read back.
    pending->frame["request_id"] = id.toStdString();
    _outbox.push_back(pending);
}

void GestureTracker::drainReplayQueue()
{
    if (_outbox.empty())
        return;
    std::vector<PendingPtr> replays;
    // Emptied before the loop, so a gesture queued by a handler during it waits for the next drain
    // and does not disturb the iteration.
    replays.swap(_outbox);
    for (const PendingPtr& pending : replays) {
        const auto idMember = pending->frame.find("request_id");
        if (idMember == pending->frame.end() || !idMember->is_string() || idMember->get<std::string>().empty())
            continue;
        const QString id = QString::fromStdString(idMember->get<std::string>());
        // Checked again because time has passed since queueing: the window may have closed, or a
        // newer gesture may have joined the group.
        if (!isReplayable(*pending)) {
            AppLog::i(kLinkLogTag, QStringLiteral("replay SKIPPED action=") + pending->action + QStringLiteral(" request_id=")
                                + id + QStringLiteral(" — superseded by newer intent in group \"") + pending->replayGroup
                                + QStringLiteral("\" or too stale"));
            // A caller waiting on a replay that lost to a newer gesture still hears how it ended.
            if (supersededByNewerIntent(*pending))
                reportOutcome(*pending, ActionAckOutcome::superseded);
            else
                giveUp(*pending, QStringLiteral("too-stale"));
            continue;
        }
        // Set before the send and never cleared, which limits a gesture to one redelivery; if this
        // one is lost too, `isReplayable` answers false.
        pending->redelivered = true;
        if (!_requests.send(pending->frame)) {
            AppLog::e(kLinkLogTag, QStringLiteral("replay could not send action=") + pending->action + QStringLiteral(" — dropped"));
            giveUp(*pending, QStringLiteral("replay-send-failed"));
            continue;
        }
        const qint64 count = ++_counters.redelivered;
        pending->sentAtMs = nowMs();
        pending->clientSeq = _requests.framer().lastClientSeq();
        pending->timer.stop();
        startDeadline(id, pending, kAckDeadlineMs);
        // Removes an entry already listed under this id, since `find` returns the first match. The
        // replay then joins at the back and counts as the newest for eviction.
        removePending(id);
        _pending.emplace_back(id, pending);
        AppLog::i(kLinkLogTag, QStringLiteral("REDELIVERED action=") + pending->action + QStringLiteral(" request_id=") + id
                            + QStringLiteral(" (same id — the host dedup LRU absorbs it if the first send landed); "
                                             "replayedActionCount=")
                            + num(count));
    }
}

// Counts, logs and signals a lost gesture, then reports `lost` to its callback unless an outcome
// was reported before. It does not touch `_pending` or `_outbox`; the caller has to take the entry
// out.
void GestureTracker::giveUp(Pending& pending, const QString& cause, const std::optional<QString>& heldBy,
                            bool record, const std::optional<TapRefusal>& refusal)
{
    const qint64 count = ++_counters.gaveUp;
    const qint64 age = nowMs() - pending.firstSentAtMs;
    AppLog::e(kLinkLogTag, QStringLiteral("GAVE UP on action=") + pending.action + QStringLiteral(" cause=") + cause
                        + QStringLiteral(" ") + (heldBy ? QStringLiteral("held_by=") + *heldBy + QStringLiteral(" ") : QString())
                        + QStringLiteral("age_ms=") + num(age) + QStringLiteral(" — the tap is lost; surfacing it (tapGiveUpCount=")
                        + num(count) + QStringLiteral(")"));
    if (record)
        recordTapAckEvent(true, pending.action,
                          QStringLiteral("reason=gave-up cause=") + cause + QStringLiteral(" age_ms=") + num(age));
    emit tapGaveUp(pending.action, cause, heldBy, refusal);
    reportOutcome(pending, ActionAckOutcome::lost,
                  refusal ? refusal->code : std::optional<QString>());
}

void GestureTracker::reportOutcome(Pending& pending, ActionAckOutcome outcome, const std::optional<QString>& code)
{
    if (!pending.onOutcome || pending.outcomeReported)
        return;
    // Set before the call, so a callback that leads back here cannot be told a second outcome.
    pending.outcomeReported = true;
    pending.onOutcome(outcome, code);
}

// A gesture held for redelivery matches neither case, so its callback stays unused until the
// replay is settled.
void GestureTracker::reportLostTapOutcome(Pending& pending, const QString& outcome)
{
    if (outcome == kSuperseded)
        reportOutcome(pending, ActionAckOutcome::superseded);
    else if (outcome.startsWith(kGaveUpPrefix))
        reportOutcome(pending, ActionAckOutcome::lost);
}

void GestureTracker::maybeRecordLate(const QString& action, qint64 ms)
{
    if (ms > kLateAckMs)
        recordTapAckEvent(false, action, QStringLiteral("rtt_ms=") + num(ms) + QStringLiteral(" kind=") + action);
}

void GestureTracker::recordTapAckEvent(bool unacked, const QString& summary, const QString& detail)
{
    // Without a listener nothing is counted, so the cap measures only events that were emitted.
    if (!isSignalConnected(QMetaMethod::fromSignal(&GestureTracker::tapAckEvent)))
        return;
    if (_tapAckEventCount > kTelemetryCap)
        return;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_clock.wallMs());
    // With a cap of N, events 1 to N go out, the next is replaced by one notice of suppression,
    // and the count of N + 1 silences the rest.
    if (_tapAckEventCount == kTelemetryCap) {
        _tapAckEventCount = kTelemetryCap + 1;
        emit tapAckEvent(EngineEvent(
            EngineEventKind::actionUnacked, now, EngineEvent::kTapTelemetrySuppressed,
            QStringLiteral("reached per-session cap (50); further actionLate/actionUnacked events not recorded — the "
                           "unackedActionCount/supersededActionCount counters still track every occurrence")));
        return;
    }
    ++_tapAckEventCount;
    emit tapAckEvent(EngineEvent(unacked ? EngineEventKind::actionUnacked : EngineEventKind::actionLate, now, summary, detail));
}

void GestureTracker::revalidateSocket()
{
    if (!_state.channel() || _state.intentionalClose())
        return;
    const qint64 now = nowMs();
    // Limits the checks to one per interval, so several gestures timing out together cause a
    // single revalidation.
    if (_lastRevalidationMs && now - *_lastRevalidationMs < kRevalidateEveryMs)
        return;
    _lastRevalidationMs = now;
    if (_revalidate)
        _revalidate();
}

QString GestureTracker::connectionStatusText() const { return linkStatusText(_state.status()); }

// Settles the gestures of the old socket. After an unexpected drop each is resolved as lost and
// may be queued for replay; after a deliberate close nothing is replayed.
void GestureTracker::onSocketReset()
{
    std::vector<std::pair<QString, PendingPtr>> pending;
    // Detached first, so handlers called from the loop can change `_pending` without invalidating
    // the iteration.
    pending.swap(_pending);
    const bool asked = _state.intentionalClose();
    for (const auto& [id, entry] : pending) {
        entry->timer.stop();
        if (asked)
            continue;
        const QString outcome = resolveLostTap(id, entry);
        reportLostTapOutcome(*entry, outcome);
        recordTapAckEvent(true, entry->action,
                          QStringLiteral("age_ms=") + num(nowMs() - entry->sentAtMs) + QStringLiteral(" socket=")
                              + connectionStatusText() + QStringLiteral(" reason=link-drop outcome=") + outcome);
    }
    // One signal covers all holds, since the loop does not end them by id.
    emit allHostHoldingEnded();
    if (asked)
        _outbox.clear();
    // Gesture numbers belong to one socket and start over with the next.
    _gestureSeq = 0;
    // Lets the first timeout on the new socket revalidate at once, whatever the old one did.
    _lastRevalidationMs.reset();
}
