#include "services/mix/mix_store_feed.h"

#include "models/engine/gpu_install_defect.h"
#include "models/mix/library_resume.h"
#include "models/mix/mashup_observability_state.h"
#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/format_error.h"

#include <simdjson.h>

MixStoreFeed::MixStoreFeed(WebSocketService& link, MixStore& store, QObject* parent)
    : QObject(parent)
    , _store(&store)
{
    QObject::connect(&link, &WebSocketService::statusReported, this, [this](LinkStatus status) {
        if (_store)
            _store->setWsStatus(linkStatusText(status));
    });
    QObject::connect(&link, &WebSocketService::addressShown, this, [this](const QString& address) {
        if (_store)
            _store->setWsServerAddress(address);
    });
    QObject::connect(&link, &WebSocketService::connected, this, [this] { _mixLimitWarnings.reset(); });
    QObject::connect(&link, &WebSocketService::playbackReported, this,
                     [this](const EngineFrame& playback, qint64 receivedAtMs, qint64 roundTripMs) {
                         if (_store)
                             _store->updatePlaybackState(playback.object(), receivedAtMs, roundTripMs);
                     });

    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(ReplyShape::audioHealth, this, [this](const EngineFrame& frame) { applyAudioHealth(frame); });
    subscriptions.subscribe(ReplyShape::mixContent, this, [this](const EngineFrame& frame) {
        if (_store)
            _store->updateMixContent(frame.memberFrame("mix_content")->object());
    });
    subscriptions.subscribe(ReplyShape::capabilities, this, [this](const EngineFrame& frame) { applyCapabilities(frame); });
    subscriptions.subscribe(ReplyShape::engineState, this, [this](const EngineFrame& frame) { applyEngineState(frame); });
}

void MixStoreFeed::applyAudioHealth(const EngineFrame& frame)
{
    if (!_store)
        return;
    const EngineFrame health = *frame.memberFrame("health");
    _store->setAudioOutputDegraded(health.isTrue("audio_output_degraded"));
    _store->setAudioStreamDead(health.isTrue("stream_dead"));
    const std::optional<simdjson::dom::element> defect = frame.member("gpu_install_defect");
    _store->setGpuInstallDefect(defect ? GpuInstallDefect::fromJson(*defect) : std::nullopt);
}

void MixStoreFeed::applyCapabilities(const EngineFrame& frame)
{
    if (!_store)
        return;
    const JsonObjectReader reader = frame.reader();
    if (const std::optional<bool> loopback = reader.optionalBool("is_loopback"))
        _store->setIsLoopback(*loopback);
    if (frame.member("library_resume_pending")) {
        LibraryResume resume;
        resume.pending = frame.integer("library_resume_pending");
        resume.directory = frame.nonEmptyText("library_resume_directory");
        resume.paused = frame.isTrue("library_paused");
        resume.pausedCode = frame.nonEmptyText("library_paused_code");
        resume.prepared = frame.integer("library_prepared");
        resume.processing = frame.isTrue("library_processing");
        resume.total = frame.integer("library_total");
        if (resume.paused) {
            AppLog::i(QStringLiteral("library"), QStringLiteral("library preparation paused"),
                      QStringLiteral("code=") + frame.memberText("library_paused_code").value_or(QStringLiteral("null"))
                          + QStringLiteral(" reason=") + frame.memberText("library_paused_reason").value_or(QStringLiteral("null")));
        }
        _store->setLibraryResume(std::move(resume));
    }
    if (const std::optional<QString> eventName = frame.text("event_name"))
        _store->setEventName(*eventName);
    if (const std::optional<bool> canProcessNow = reader.optionalBool("can_process_now"))
        _store->setCanProcessNow(*canProcessNow);
}

void MixStoreFeed::applyEngineState(const EngineFrame& frame)
{
    if (!_store)
        return;
    const EngineFrame state = *frame.memberFrame("state");
    const JsonObjectReader reader = state.reader();
    if (const std::optional<QString> audioState = state.text("audio_state"))
        _store->setAudioWakeState(state.isTrue("play_queued"), *audioState, reader.optionalNumber("audio_waking_seconds"));
    if (const std::optional<bool> playing = reader.optionalBool("is_playing"))
        _store->setEnginePlaying(*playing);
    _store->setMixLimit(state.member("mix_limit"), _mixLimitWarnings);
    _store->applyEngineStateTransition(state.member("active_transition"));
    if (state.member("compseg_index") || state.member("compseg") || state.member("active_mashup_refs")) {
        Expected<MashupObservabilityState, DecodeError> mashup =
            MashupObservabilityState::fromEngineState(*frame.member("state"));
        if (!mashup)
            throw FormatError(QStringLiteral("engine state: ") + QString::fromStdString(mashup.error().message()));
        _store->setMashupState(std::move(mashup).value());
    }
}
