// Keeping the link honest once it is up: the 2 s beat, the dead-link check,
// the mix status it reads every third beat or on an engine-state edge, the
// worker health it publishes, and the reliability counters it logs.

#include "services/engine_link/web_socket_service.h"

#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/json_object_reader.h"
#include "utils/text_form.h"

namespace {

const QString kTag = QStringLiteral("ws");
const QString kStatsTag = QStringLiteral("ws-stats");
const QString kSuccess = QStringLiteral("success");

}  // namespace

void WebSocketService::startHeartbeat()
{
    _heartbeatTimer.startRepeating(kHeartbeatIntervalMs, [this] { sendHeartbeat(); });
}

// Runs on each timer tick, and onAppResumed() also calls it directly as a probe. The silence check
// comes before any sending, so a dead link is torn down rather than written to.
void WebSocketService::sendHeartbeat()
{
    if (_hold.isHeld())
        return;
    maybeLogReliabilityCounters();
    const qint64 now = nowMs();
    if (linkSilentTooLong(now)) {
        AppLog::w(kTag, QStringLiteral("dead-link watchdog: no inbound frame for ") + QString::number(now - _lastInboundMs)
                            + QStringLiteral("ms (> ") + QString::number(kDeadLinkSilenceMs)
                            + QStringLiteral(" ms) while connected — forcing a reconnect cycle"));
        // cleanup(), reached through this call, stops the timer and clears the stamps, so the beat
        // must end here instead of stamping and sending for the socket just retired.
        recoverFromDrop();
        return;
    }

    const QString id = _framer.takeId(OutboundFramer::kHeartbeatPrefix);
    // applyHeartbeatPlayback() takes this stamp back by the id in the answer to work out the round
    // trip: stamped at 5000 and answered at 5040 gives 40 ms.
    _heartbeatStamps.stamp(id, now);
    // A guest sends the state query alone. Returning early also leaves _beatCount as it is, so a
    // guest's beats never poll the mix status.
    if (_guestMode) {
        send(OrderedJson{{"action", "get_engine_state"}, {"request_id", JsonWriter::utf8(id)}});
        return;
    }
    OrderedJson playback{{"action", "get_playback_state"}, {"request_id", JsonWriter::utf8(id)}};
    if (std::optional<OrderedJson> stats = _wireStats.due(_wireLoss, _framer.nextClientSeq()))
        playback["wire_stats"] = std::move(*stats);
    send(playback);
    // No request_id is set here; routeReplyShape() recognises the answer by its "state" member.
    send(OrderedJson{{"action", "get_engine_state"}});
    ++_beatCount;
    // Both the count and the spacing must allow the read. If an engine-state edge has just caused
    // one, this beat skips it and the next chance is the next multiple: with a step of 3, beat 6
    // after beat 3.
    if (_beatCount % kMixStatusEveryBeats == 0 && _mixStatusStore && now - _lastMixStatusRequestMs >= kMixStatusSpacingMs)
        refreshMixStatusQuietly();
}

// Shared by the beat and sweepLiveness(). A zero _lastInboundMs, which cleanup() writes, switches
// the test off. Silence of exactly kDeadLinkSilenceMs still passes.
bool WebSocketService::linkSilentTooLong(qint64 now) const
{
    // A held hand-shake ignores what comes in, and a long request may keep the engine quiet.
    return !_hold.isHeld() && _lastInboundMs > 0 && _longRequestsInFlight == 0 && now - _lastInboundMs > kDeadLinkSilenceMs;
}

void WebSocketService::maybeLogReliabilityCounters()
{
    OrderedJson counters{{"dropped_frames", _droppedMessageCount}, {"unhandled_pushes", _unhandledPushCount}};
    _wireLoss.appendTo(counters);
    const qint64 now = nowMs();
    // The first call logs; later ones need both a change and enough elapsed time. A change that
    // comes too soon is not lost, because later beats compare with the last logged set again.
    if (_lastLoggedCounters && (*_lastLoggedCounters == counters || now - _lastCountersLogMs < kReliabilityLogSpacingMs))
        return;
    _lastLoggedCounters = counters;
    _lastCountersLogMs = now;
    AppLog::i(kStatsTag, QStringLiteral("reliability counters"), counters);
}

void WebSocketService::sendForegroundPresence()
{
    send(OrderedJson{{"action", "note_presence"}, {"foreground", true}});
}

// The service may be destroyed or its socket replaced while this coroutine waits, so after the
// co_await members are touched only through self and only if the generation is unchanged.
QCoro::Task<EngineFrame> WebSocketService::requestGetMixStatus()
{
    QPointer<WebSocketService> self(this);
    // Stamped before sending, so a request that fails also holds back the beat's next read.
    _lastMixStatusRequestMs = nowMs();
    const qint64 generation = _socketGeneration;
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = sendRequest(OrderedJson{{"action", "get_mix_status"}});
        reply.emplace(co_await std::move(request));
        // An answer for an earlier socket goes back to the caller but is not applied.
        if (self && self->_socketGeneration == generation) {
            if (reply->text("status") != kSuccess)
                self->markMixStatusUnavailable();
            self->applyMixStatusReply(*reply);
        }
    } catch (...) {
        // cleanup() raises the generation before it fails the waiting requests, so a request lost
        // with its socket does not mark the store from here.
        if (self && self->_socketGeneration == generation)
            self->markMixStatusUnavailable();
        throw;
    }
    co_return *reply;
}

QCoro::Task<> WebSocketService::refreshMixStatusQuietly()
{
    try {
        QCoro::Task<EngineFrame> request = requestGetMixStatus();
        co_await std::move(request);
    } catch (const std::exception&) {
        // The next beat asks again; the store already shows the status as unavailable.
    }
}

void WebSocketService::markMixStatusUnavailable()
{
    if (_mixStatusStore)
        _mixStatusStore->markStatusUnavailable();
}

void WebSocketService::applyMixStatusReply(const EngineFrame& reply)
{
    if (reply.text("status") != kSuccess)
        return;
    if (_mixStatusStore)
        _mixStatusStore->applyFromWire(reply.object());
    const std::optional<simdjson::dom::object> audio = reply.reader().optionalObject("audio");
    if (!audio || !_mixStore)
        return;
    const JsonObjectReader flags(*audio);
    // A missing stream_dead counts as false and clears the flag, whereas a missing
    // audio_output_degraded keeps the last value.
    _mixStore->setAudioStreamDead(flags.optionalBool("stream_dead") == true);
    if (flags.contains("audio_output_degraded"))
        _mixStore->setAudioOutputDegraded(flags.optionalBool("audio_output_degraded") == true);
}

// The reading is remembered before any early return, also for a guest. The first one after
// cleanup() has no predecessor and so is never an edge.
void WebSocketService::refreshStatusOnEngineStateEdge(simdjson::dom::object state)
{
    const JsonObjectReader reader(state);
    const EngineStateReading next{reader.optionalString("audio_state"), reader.optionalBool("is_playing")};
    const std::optional<EngineStateReading> previous = std::exchange(_lastEngineState, next);
    if (!previous || _guestMode || !_mixStatusStore)
        return;
    const bool flipped = previous->playing && next.playing && *previous->playing != *next.playing;
    const QString ready = QStringLiteral("ready");
    // Both edges need a known earlier value: going from a missing audio state to "ready" does not
    // count.
    const bool becameReady = next.audio == ready && previous->audio && *previous->audio != ready;
    if (!flipped && !becameReady)
        return;
    AppLog::i(kTag, QStringLiteral("engine state edge (playing ") + TextForm::of(previous->playing) + QStringLiteral(" to ")
                        + TextForm::of(next.playing) + QStringLiteral(", audio ") + TextForm::of(previous->audio)
                        + QStringLiteral(" to ") + TextForm::of(next.audio) + QStringLiteral("): reading mix status now"));
    refreshMixStatusQuietly();
}

void WebSocketService::noteWorkerUnavailable(const EngineFrame& frame)
{
    const EngineStartupStatus& current = _engineStartup.value();
    EngineStartupStatus next;
    next.workerStarting = true;
    // Keeps the start of the current spell: notes at 1000 and 3000 both publish 1000, while
    // observations rises by one each time.
    next.sinceMs = current.workerStarting && current.sinceMs >= 1 ? current.sinceMs : nowMs();
    next.observations = current.observations + 1;
    // A frame that omits the message or the health leaves the earlier text standing.
    next.message = frame.text("message") ? frame.text("message") : current.message;
    next.workerHealth = frame.text("worker_health") ? frame.text("worker_health") : current.workerHealth;
    _engineStartup.publish(std::move(next));
}

void WebSocketService::noteMixWorkerHealth(const QString& health)
{
    // Publishes only on a difference, so a repeated report causes no new publication.
    if (_engineStartup.value().workerHealth != health)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(health));
}

void WebSocketService::clearWorkerHealth()
{
    if (_engineStartup.value().workerHealth)
        _engineStartup.publish(_engineStartup.value().withWorkerHealth(std::nullopt));
}
