/*
 * Turns what the engine link reports into calls on `MixStore`. Link signals bring the connection
 * status, address and playback reports, while subscriptions by reply shape bring audio health, mix
 * content, capabilities and engine state. Playback reports and mix content are decoded in full
 * before the store is touched, and a failed decode raises `FormatError`. Capabilities and engine
 * state are applied field by field, where an absent field often means that the stored value stays.
 * The store is held weakly, so each handler checks that it still exists.
 */
#include "services/mix/mix_store_feed.h"

#include "models/engine/gpu_install_defect.h"
#include "models/mix/library_resume.h"
#include "models/mix/live_transition.h"
#include "models/mix/mashup_observability_state.h"
#include "models/mix/mix_limit_status.h"
#include "models/mix/playback_report.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_content_decoding.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/format_error.h"

#include <simdjson.h>

namespace {

const QString kMixFeedTag = QStringLiteral("mix");

}  // namespace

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
    // A new connection starts with no remembered warnings, so a mix-limit problem that persists is
    // logged again once for it.
    QObject::connect(&link, &WebSocketService::connected, this, [this] { _mixLimitWarnings.reset(); });
    QObject::connect(&link, &WebSocketService::playbackReported, this,
                     [this](const EngineFrame& playback, qint64 receivedAtMs, qint64 roundTripMs) {
                         if (_store)
                             applyPlaybackReport(*_store, playback.object(), receivedAtMs, roundTripMs);
                     });

    MixContentDecoding::registerWith(link, store);
    EngineSubscriptions& subscriptions = link.subscriptions();
    subscriptions.subscribe(ReplyShape::audioHealth, this, [this](const EngineFrame& frame) { applyAudioHealth(frame); });
    subscriptions.subscribe(ReplyShape::mixContent, this, [this](const EngineFrame& frame) {
        if (_store)
            applyMixContentOf(*_store, frame);
    });
    subscriptions.subscribe(ReplyShape::capabilities, this, [this](const EngineFrame& frame) { applyCapabilities(frame); });
    subscriptions.subscribe(ReplyShape::engineState, this, [this](const EngineFrame& frame) { applyEngineState(frame); });
}

void MixStoreFeed::applyPlaybackReport(MixStore& store, simdjson::dom::object playback, qint64 receivedAtMs,
                                       qint64 replyTimeMs)
{
    // Decoding finishes before the store is called, so a malformed report leaves the playhead
    // where it was.
    const Expected<PlaybackReport, DecodeError> report = PlaybackReport::fromJson(playback);
    if (!report)
        throw FormatError(QStringLiteral("playback report: ") + QString::fromStdString(report.error().message()));
    store.updatePlaybackState(*report, receivedAtMs, replyTimeMs);
}

void MixStoreFeed::applyMixContent(MixStore& store, simdjson::dom::object content)
{
    applyDecodedContent(store, MixContentUpdate::fromJson(content));
}

void MixStoreFeed::applyMixContentOf(MixStore& store, const EngineFrame& frame)
{
    // Takes the content decoded for this frame through `MixContentDecoding`, where
    // `applyMixContent` decodes the raw object itself; both then share the same error handling and
    // store update.
    applyDecodedContent(store, MixContentDecoding::of(frame));
}

// The common end of both content paths. It takes the decoded result by value so that the content
// can be moved into the store.
void MixStoreFeed::applyDecodedContent(MixStore& store, Expected<MixContentUpdate, DecodeError> decoded)
{
    if (!decoded) {
        const QString error = QString::fromStdString(decoded.error().message());
        AppLog::w(kMixFeedTag, QStringLiteral("mix content rejected; the mix stays as it was"), error);
        // Logged and also thrown: the log records that the mix was kept, and the exception tells
        // the caller that nothing was applied.
        throw FormatError(QStringLiteral("mix content: ") + error);
    }
    // One unreadable clip entry does not reject the whole content. This has to be read before the
    // move below, because the reference points into `decoded`.
    if (const std::optional<DecodeError>& unreadable = decoded->unreadableClipEntry) {
        AppLog::w(kMixFeedTag, QStringLiteral("clip directory entry left out; the song is named from its id"),
                  QString::fromStdString(unreadable->message()));
    }
    store.updateMixContent(std::move(decoded).value());
}

void MixStoreFeed::applyAudioHealth(const EngineFrame& frame)
{
    if (!_store)
        return;
    const EngineFrame health = *frame.memberFrame("health");
    // Both flags are written on each health reply, whereas the status poller leaves the degraded
    // flag alone when its key is absent.
    _store->setAudioOutputDegraded(health.isTrue("audio_output_degraded"));
    _store->setAudioStreamDead(health.isTrue("stream_dead"));
    // Read from the frame itself, not from `health`. A reply without the member passes none to the
    // store, which replaces any defect reported before.
    const std::optional<simdjson::dom::element> defect = frame.member("gpu_install_defect");
    _store->setGpuInstallDefect(defect ? GpuInstallDefect::fromJson(*defect) : std::nullopt);
}

void MixStoreFeed::applyCapabilities(const EngineFrame& frame)
{
    if (!_store)
        return;
    const JsonObjectReader reader = frame.reader();
    // Absent is not false here: a reply that does not mention loopback leaves the stored value
    // alone. The event name and `can_process_now` below follow the same rule.
    if (const std::optional<bool> loopback = reader.optionalBool("is_loopback"))
        _store->setIsLoopback(*loopback);
    // This one key decides for the whole library group. Without it the stored resume state stays;
    // with it a completely new value replaces the old one, so fields of two replies are never
    // mixed.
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
                      QStringLiteral("code=") + frame.memberShown("library_paused_code")
                          + QStringLiteral(" reason=") + frame.memberShown("library_paused_reason"));
        }
        // Moved only after the log branch above has finished with `resume`.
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
    // The queued flag and the waking seconds travel with `audio_state`; if that text is missing,
    // neither of them reaches the store.
    if (const std::optional<QString> audioState = state.text("audio_state"))
        _store->setAudioWakeState(state.isTrue("play_queued"), *audioState, reader.optionalNumber("audio_waking_seconds"));
    if (const std::optional<bool> playing = reader.optionalBool("is_playing"))
        _store->setEnginePlaying(*playing);
    // Called for each engine state, even without a `mix_limit` member. The warnings object is
    // passed along so that a repeated problem is not logged with every state.
    _store->setMixLimit(MixLimitStatus::fromWire(state.member("mix_limit"), _mixLimitWarnings));
    // An active transition that is no object, or does not name itself, leaves the live one as it is.
    if (const std::optional<simdjson::dom::element> transition = state.member("active_transition");
        !transition || transition->is_null()) {
        _store->applyEngineStateTransition(std::nullopt);
    } else if (transition->is_object()) {
        // `value_unsafe` skips the error check, which is allowed here only because `is_object` has
        // just been tested.
        if (std::optional<LiveTransition> live = LiveTransition::fromEvent(transition->get_object().value_unsafe()))
            _store->applyEngineStateTransition(std::move(live));
    }
    // Any one of the three keys is enough to decode the mashup state. With none of them the stored
    // one is kept, so a partial engine state does not wipe it.
    if (state.member("compseg_index") || state.member("compseg") || state.member("active_mashup_refs")) {
        Expected<MashupObservabilityState, DecodeError> mashup =
            MashupObservabilityState::fromEngineState(*frame.member("state"));
        // This is the last step, so when it throws, the audio, playing, limit and transition
        // values of the same frame have already been applied.
        if (!mashup)
            throw FormatError(QStringLiteral("engine state: ") + QString::fromStdString(mashup.error().message()));
        _store->setMashupState(std::move(mashup).value());
    }
}
