/*
 * Polls the engine for the mix status and passes answers to the status store, with the audio flags
 * going to the mix store. Host beats, mix view changes and engine state edges all lead to
 * `requestGetMixStatus`, which notes the time of the ask, the socket generation and an optional
 * stamp before it waits. `apply` is the shared end of the path for polled answers and for bands
 * that arrive inside another reply. A socket reset forgets both the last ask and the last engine
 * reading, so nothing from one connection is compared with the next.
 */
#include "services/mix/mix_status_poller.h"

#include "platform/clock.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_status_apply.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/json_object_reader.h"
#include "utils/text_form.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kSuccess = QStringLiteral("success");

}  // namespace

MixStatusPoller::MixStatusPoller(WebSocketService& link, MixStatusStore& statusStore, MixStore* mixStore, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _statusStore(&statusStore)
    , _mixStore(mixStore)
{
    QObject::connect(&link, &WebSocketService::hostBeatSent, this, &MixStatusPoller::onHostBeat);
    QObject::connect(&link, &WebSocketService::socketReset, this, &MixStatusPoller::reset);
    link.subscriptions().subscribe(ReplyShape::engineState, this, [this](const EngineFrame& frame) { onEngineState(frame); });
}

void MixStatusPoller::reset()
{
    _lastRequestMs.reset();
    _lastEngineState.reset();
}

void MixStatusPoller::onHostBeat(int beatCount)
{
    const qint64 now = _link.clock().monotonicMs();
    // Both conditions must hold: with the last ask at 10000 ms, beat 6 at 12900 ms is only 2900 ms
    // later and is passed over, and beat 9 is the next candidate.
    if (beatCount % kEveryBeats == 0 && (!_lastRequestMs || now - *_lastRequestMs >= kSpacingMs))
        startDetached(refreshQuietly(), kLinkLogTag, QStringLiteral("the mix status refresh"));
}

QCoro::Task<EngineFrame> MixStatusPoller::requestGetMixStatus()
{
    // The poller can be destroyed while the coroutine waits, so after the `co_await` members are
    // reached only through this guarded pointer.
    QPointer<MixStatusPoller> self(this);
    // Recorded at sending rather than at the answer, so a slow or failed request also holds back
    // the next beat.
    _lastRequestMs = _link.clock().monotonicMs();
    const qint64 generation = _link.socketGeneration();
    // Read before the request goes out: the stamp has to describe the moment of asking, not the
    // moment the answer arrives.
    const std::optional<qint64> issuedAt = _issueStamp ? _issueStamp() : std::nullopt;
    std::optional<EngineFrame> reply;
    try {
        QCoro::Task<EngineFrame> request = _link.sendRequest(OrderedJson{{"action", "get_mix_status"}});
        reply.emplace(co_await std::move(request));
        // An answer for an earlier socket goes back to the caller but is not applied.
        if (self && self->_link.socketGeneration() == generation) {
            // An answer without success marks the status unavailable; the `apply` that follows
            // then returns at once, so old values are not overwritten by it.
            if (reply->text("status") != kSuccess)
                self->markUnavailable();
            self->apply(*reply, issuedAt);
        }
    } catch (...) {
        // A failure that belongs to an earlier socket must not mark the status of the current one
        // unavailable. The exception is rethrown either way, so the caller still sees it.
        if (self && self->_link.socketGeneration() == generation)
            self->markUnavailable();
        throw;
    }
    co_return *reply;
}

QCoro::Task<> MixStatusPoller::refresh()
{
    QCoro::Task<EngineFrame> request = requestGetMixStatus();
    co_await std::move(request);
}

QCoro::Task<> MixStatusPoller::refreshQuietly()
{
    try {
        QCoro::Task<EngineFrame> request = requestGetMixStatus();
        co_await std::move(request);
    } catch (const std::exception&) {
        // The next beat asks again; the store already shows the status as unavailable.
    }
}

void MixStatusPoller::applyBand(const EngineFrame& band)
{
    // The band counts as an ask, so beats and unswitched mix views wait out the spacing from here
    // instead of fetching the same status again.
    _lastRequestMs = _link.clock().monotonicMs();
    apply(band, std::nullopt);
}

void MixStatusPoller::refreshForMixView(bool mixSwitched)
{
    const qint64 now = _link.clock().monotonicMs();
    // A switch skips the spacing, because the last status may describe the previous mix.
    if (mixSwitched || !_lastRequestMs || now - *_lastRequestMs >= kSpacingMs)
        startDetached(refreshQuietly(), kLinkLogTag, QStringLiteral("the mix status refresh"));
}

void MixStatusPoller::markUnavailable()
{
    if (_statusStore)
        _statusStore->markStatusUnavailable();
}

void MixStatusPoller::apply(const EngineFrame& reply, std::optional<qint64> issuedAt)
{
    if (reply.text("status") != kSuccess)
        return;
    if (_statusStore) {
        applyMixStatusReply(*_statusStore, reply.object());
        // Emitted after the store has taken the values, so a slot that reads the store sees the
        // new status.
        emit statusApplied(issuedAt);
    }
    const std::optional<simdjson::dom::object> audio = reply.reader().optionalObject("audio");
    if (!audio || !_mixStore)
        return;
    const JsonObjectReader flags(*audio);
    // A `stream_dead` that reads as none compares unequal to true, so it clears the flag.
    _mixStore->setAudioStreamDead(flags.optionalBool("stream_dead") == true);
    // Unlike `stream_dead`, this flag is touched only when its key is present; an answer without
    // it keeps the last known value.
    if (flags.contains("audio_output_degraded"))
        _mixStore->setAudioOutputDegraded(flags.optionalBool("audio_output_degraded") == true);
}

void MixStatusPoller::onEngineState(const EngineFrame& frame)
{
    const JsonObjectReader reader(frame.memberFrame("state")->object());
    const EngineStateReading next{reader.optionalString("audio_state"), reader.optionalBool("is_playing")};
    // The new reading is stored before any early return, so the baseline stays current in guest
    // mode too and leaving that mode does not produce a false edge.
    const std::optional<EngineStateReading> previous = std::exchange(_lastEngineState, next);
    if (!previous || _link.guestMode() || !_statusStore)
        return;
    // Both readings must be known: true to false is a flip, while none to true is not.
    const bool flipped = previous->playing && next.playing && *previous->playing != *next.playing;
    const QString ready = QStringLiteral("ready");
    // Needs a known earlier audio state other than ready, so ready to ready and none to ready do
    // not trigger a poll.
    const bool becameReady = next.audio == ready && previous->audio && *previous->audio != ready;
    if (!flipped && !becameReady)
        return;
    AppLog::i(kLinkLogTag, QStringLiteral("engine state edge (playing ") + TextForm::of(previous->playing) + QStringLiteral(" to ")
                        + TextForm::of(next.playing) + QStringLiteral(", audio ") + TextForm::of(previous->audio)
                        + QStringLiteral(" to ") + TextForm::of(next.audio) + QStringLiteral("): reading mix status now"));
    // Asks without checking the spacing, since the edge makes the last status outdated. The
    // request records its own time, which in turn delays the next beat's ask.
    startDetached(refreshQuietly(), kLinkLogTag, QStringLiteral("the mix status refresh"));
}
