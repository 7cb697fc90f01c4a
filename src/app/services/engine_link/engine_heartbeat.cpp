/*
 * Sends the periodic requests that keep the playhead current and watches the link for silence. A
 * beat first logs changed loss counters, then checks for a dead link, and only then sends; a held
 * link skips all of it. Each beat stamps its request id with the monotonic time, and the reply
 * carrying that id is reported with the time elapsed since. A guest asks for the engine state
 * alone, a host for the playback state as well.
 */
#include "services/engine_link/engine_heartbeat.h"
#include "services/engine_link/link_log_tag.h"
#include "utils/json_object_reader.h"

#include "platform/clock.h"
#include "services/engine_link/engine_inbound.h"
#include "services/engine_link/engine_requests.h"
#include "services/engine_link/link_state.h"
#include "utils/app_log.h"
#include "utils/logged_failure.h"

#include <nlohmann/json.hpp>

namespace {

const QString kStatsTag = QStringLiteral("ws-stats");

}  // namespace

EngineHeartbeat::EngineHeartbeat(LinkState& state, EngineRequests& requests, EngineInbound& inbound, Clock& clock,
                                 QObject* parent)
    : QObject(parent)
    , _state(state)
    , _requests(requests)
    , _inbound(inbound)
    , _clock(clock)
    , _timer(clock)
{
    EngineSubscriptions& subscriptions = inbound.subscriptions();
    subscriptions.subscribe(ReplyShape::playback, this, [this](const EngineFrame& frame) {
        reportPlayback(*frame.memberFrame("playback"), frame.nonEmptyText("request_id"));
    });
    // A guest's beat asks for the engine state alone, so its playhead comes from there.
    subscriptions.subscribe(ReplyShape::engineState, this, [this](const EngineFrame& frame) {
        const EngineFrame state = *frame.memberFrame("state");
        // A host also receives engine states, but its playhead comes from the playback reply;
        // without the guest test one beat could report it twice.
        if (_state.guestMode() && state.reader().optionalNumber("current_downbeat"))
            reportPlayback(state, frame.nonEmptyText("request_id"));
    });
}

void EngineHeartbeat::start()
{
    _timer.startRepeating(kIntervalMs, loggingFailure(kLinkLogTag, QStringLiteral("heartbeat"), [this] { beat(); }));
}

// Forgetting the stamps means a reply that arrives after the stop is reported with an elapsed time
// of 0. The last logged counters are kept, so a restart does not log the same numbers again.
void EngineHeartbeat::stop()
{
    _timer.stop();
    _stamps.clear();
    _beatCount = 0;
    _wireStats.reset();
}

void EngineHeartbeat::beat()
{
    if (_state.hold().isHeld())
        return;
    maybeLogReliabilityCounters();
    if (const std::optional<qint64> silence = deadLinkSilenceMs()) {
        AppLog::w(kLinkLogTag, QStringLiteral("dead-link watchdog: no inbound frame for ") + QString::number(*silence)
                            + QStringLiteral("ms (> ") + QString::number(kDeadLinkSilenceMs)
                            + QStringLiteral(" ms) while connected — forcing a reconnect cycle"));
        // Nothing is sent on a link found dead: the beat ends with the signal, before an id is
        // taken.
        emit deadLinkDetected();
        return;
    }

    const QString id = _requests.framer().takeId(OutboundFramer::kHeartbeatPrefix);
    // Stamped before sending, so the measured time includes the send and the stamp is in place for
    // however quick a reply.
    _stamps.stamp(id, _clock.monotonicMs());
    if (_state.guestMode()) {
        _requests.send(OrderedJson{{"action", "get_engine_state"}, {"request_id", JsonWriter::utf8(id)}});
        return;
    }
    OrderedJson playback{{"action", "get_playback_state"}, {"request_id", JsonWriter::utf8(id)}};
    if (std::optional<OrderedJson> stats = _wireStats.due(_wireLoss, _requests.framer().nextClientSeq()))
        playback["wire_stats"] = std::move(*stats);
    _requests.send(playback);
    // Sent without an id, as the round trip of a host's beat is measured on the playback reply
    // alone.
    _requests.send(OrderedJson{{"action", "get_engine_state"}});
    emit hostBeatSent(++_beatCount);
}

std::optional<qint64> EngineHeartbeat::deadLinkSilenceMs() const
{
    // A held hand-shake ignores what comes in, and a long request may keep the engine quiet.
    const std::optional<qint64> lastInbound = _inbound.lastInboundMs();
    // Before the first inbound frame there is no time to measure from, so the link is not judged.
    if (_state.hold().isHeld() || !lastInbound || _requests.longRequestsInFlight() > 0)
        return std::nullopt;
    const qint64 silence = _clock.monotonicMs() - *lastInbound;
    // A silence of exactly the limit still passes.
    return silence > kDeadLinkSilenceMs ? std::optional<qint64>(silence) : std::nullopt;
}

void EngineHeartbeat::maybeLogReliabilityCounters()
{
    OrderedJson counters{{"dropped_frames", _inbound.droppedMessageCount()}, {"unhandled_pushes", _inbound.unhandledPushCount()}};
    _wireLoss.appendTo(counters);
    const qint64 now = _clock.monotonicMs();
    // After the first time, a line needs both changed counters and enough time since the last one.
    // A change that comes too early is not lost: it still differs from the logged counters on a
    // later beat.
    if (_lastLoggedCounters && (*_lastLoggedCounters == counters || now - _lastCountersLogMs < kReliabilityLogSpacingMs))
        return;
    _lastLoggedCounters = counters;
    _lastCountersLogMs = now;
    AppLog::i(kStatsTag, QStringLiteral("reliability counters"), counters);
}

void EngineHeartbeat::reportPlayback(const EngineFrame& playback, const std::optional<QString>& id)
{
    const qint64 now = _clock.monotonicMs();
    const std::optional<qint64> sentAtMs = id ? _stamps.take(*id) : std::nullopt;
    // The wall time says when the report arrived; the elapsed time uses the monotonic clock, so a
    // change of the system time cannot distort it. It is 0 without an id or a stamp.
    emit playbackReported(playback, _clock.wallMs(), sentAtMs ? now - *sentAtMs : 0);
}
