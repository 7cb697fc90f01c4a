#include "state/mix_store.h"

#include "constants/lane_ids.h"
#include "models/mix/audio_wake_reading.h"
#include "models/mix/mix_content_update.h"
#include "models/mix/playback_report.h"
#include "platform/clock.h"
#include "services/app_log/action_telemetry.h"
#include "utils/app_log.h"
#include "utils/assign_if_changed.h"
#include "utils/format_error.h"
#include "utils/text_form.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

const QString kMixTag = QStringLiteral("mix");
const QString kVocalEditKeySeparator = QStringLiteral("|");

QString vocalEditKey(const QString& laneId, const QString& runKey)
{
    return canonicalLaneId(laneId) + kVocalEditKeySeparator + runKey;
}

}  // namespace

MixStore::MixStore(QObject* parent)
    : MixStore(Clock::system(), parent)
{
}

MixStore::MixStore(Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _clock(clock)
    , _overlayLoss(clock, [this] { notifyChanged(); })
    , _activeLaneId(LaneIds::kMain)
    , _marks(clock, [this] { notifyChanged(); })
{
}

MixStore::~MixStore() = default;

qint64 MixStore::nowMs() const
{
    return _clock.monotonicMs();
}

// Connection and role.

void MixStore::setWsStatus(const QString& status)
{
    _wsStatus = status;
    if (status != kStatusConnected) {
        _marks.clearAll();
        _undoLastAvailable = false;
    }
    notifyChanged();
}

void MixStore::setWsServerAddress(const QString& address)
{
    _wsServerAddress = address;
    notifyChanged();
}

void MixStore::setConnectionClass(ConnectionClass value)
{
    setAndNotify(_connectionClass, value);
}

void MixStore::resetEventState()
{
    _wsStatus = kStatusDisconnected;
    _wsServerAddress.clear();
    _connectionClass = ConnectionClass::host;
    _currentDownbeat = 0;
    _positionKnown = false;
    _bpm = kDefaultBpm;
    _targetBpm.reset();
    _isPlaying = false;
    _engineHealth = kHealthy;
    _audioOutputDegraded = false;
    _audioStreamDead = false;
    _audioState.reset();
    _audioWakingSeconds.reset();
    _playQueued = false;
    _isLoopback.reset();
    _needsLibraryOnboarding.reset();
    _eventName.reset();
    _activeLaneId = LaneIds::kMain;
    _laneHoldUntilMs = 0;
    _segments.clear();
    _clipDirectory.clear();
    _marks.clearAll();
    _overlayLoss.reset();
    _undoLastAvailable = false;
    _mashupState = MashupObservabilityState();
    _planIntents.clear();
    _liveTransition.reset();
    _lastCompletedTransitionId.reset();
    _reportedDownbeat = 0;
    _reportedBpm = 0;
    _reportedAtMs = 0;
    _reportRttMs = 0;
    notifyChanged();
}

void MixStore::dispose()
{
    _marks.clearAll();
    _overlayLoss.stop();
}

// Playback.

void MixStore::updatePlaybackState(simdjson::dom::object playback, qint64 receivedAtMs, qint64 replyTimeMs)
{
    const Expected<PlaybackReport, DecodeError> report = PlaybackReport::fromJson(playback);
    if (!report)
        throw FormatError(QStringLiteral("playback report: ") + QString::fromStdString(report.error().message()));
    if (report->currentDownbeat) {
        _currentDownbeat = *report->currentDownbeat;
        _positionKnown = true;
    }
    // An accepted lane tap outranks reports that were on their way before the engine switched.
    if (report->activeLaneId && _laneHoldUntilMs < nowMs())
        _activeLaneId = *report->activeLaneId;
    if (report->bpm && *report->bpm > 0)
        _bpm = *report->bpm;
    if (_pauseRequested && _isPlaying && _currentDownbeat - _pauseDownbeat > kPauseReleaseDownbeats)
        _pauseRequested = false;
    _reportedDownbeat = _currentDownbeat;
    _reportedBpm = _bpm;
    _reportedAtMs = receivedAtMs;
    _reportRttMs = replyTimeMs;
    notifyChanged();
}

void MixStore::setEnginePlaying(bool playing)
{
    const bool pauseEnded = std::exchange(_pauseRequested, false);
    if (_isPlaying != playing) {
        _isPlaying = playing;
        logActionTelemetry(QStringLiteral("render engine_playing=") + TextForm::of(playing), _clock);
    } else if (!pauseEnded) {
        return;
    }
    notifyChanged();
}

void MixStore::setTargetBpm(std::optional<double> target)
{
    setAndNotify(_targetBpm, target);
}

void MixStore::markPauseRequested()
{
    _pauseRequested = true;
    _pauseDownbeat = _currentDownbeat;
    notifyChanged();
}

void MixStore::clearPauseRequested()
{
    setAndNotify(_pauseRequested, false);
}

void MixStore::setActiveLaneOptimistic(const QString& laneId)
{
    _activeLaneId = canonicalLaneId(laneId);
    _laneHoldUntilMs = nowMs() + kLaneHoldMs;
    notifyChanged();
}

void MixStore::revertOptimisticLane()
{
    setAndNotify(_laneHoldUntilMs, 0);
}

// Content.

std::optional<OrderedJson> MixStore::clipDirectoryEntry(const QString& clipId) const
{
    const auto entry = _clipDirectory.constFind(clipId);
    if (entry == _clipDirectory.cend())
        return std::nullopt;
    return entry->get();
}

void MixStore::updateMixContent(simdjson::dom::object content)
{
    Expected<MixContentUpdate, DecodeError> decoded = MixContentUpdate::fromJson(content);
    if (!decoded) {
        const QString error = QString::fromStdString(decoded.error().message());
        AppLog::w(kMixTag, QStringLiteral("mix content rejected; the mix stays as it was"), error);
        throw FormatError(QStringLiteral("mix content: ") + error);
    }
    MixContentUpdate update = std::move(decoded).value();
    if (update.mixName)
        _mixName = std::move(update.mixName);
    if (!_positionKnown && update.currentDownbeat) {
        _currentDownbeat = *update.currentDownbeat;
        _reportedDownbeat = _currentDownbeat;
        _positionKnown = true;
    }
    if (update.segments) {
        _segments = *std::move(update.segments);
        _marks.clearAll();
    }
    if (update.undoLastAvailable)
        _undoLastAvailable = *update.undoLastAvailable;
    if (update.planIntentsHonored)
        _planIntentsHonored = *update.planIntentsHonored;
    if (update.planIntents)
        _planIntents = *std::move(update.planIntents);
    if (update.clipDirectory)
        _clipDirectory = *std::move(update.clipDirectory);
    notifyChanged();
}

// Engine state.

void MixStore::setAudioWakeState(bool playQueued, std::optional<QString> audioState, std::optional<double> wakingSeconds)
{
    bool dirty = false;
    dirty |= assignIfChanged(_playQueued, playQueued);
    dirty |= assignIfChanged(_audioState, AudioWakeReading::knownState(audioState));
    dirty |= assignIfChanged(_audioWakingSeconds, AudioWakeReading::wakingSeconds(wakingSeconds));
    if (dirty)
        notifyChanged();
}

void MixStore::setMixLimit(std::optional<simdjson::dom::element> value, MixLimitReadWarnings& warnings)
{
    std::optional<MixLimitStatus> next = MixLimitStatus::fromWire(value, warnings);
    if (next == _mixLimit)
        return;
    const std::optional<QString> message = next ? next->playDisabledMessage : std::nullopt;
    const std::optional<QString> heldMessage = _mixLimit ? _mixLimit->playDisabledMessage : std::nullopt;
    if (message && !message->isEmpty() && message != heldMessage) {
        AppLog::i(QStringLiteral("mix_limit"), QStringLiteral("host play_disabled_message (not shown)"),
                  QStringLiteral("reason=") + TextForm::of(next->playDisabledReason) + QStringLiteral(" message=") + *message);
    }
    _mixLimit = std::move(next);
    notifyChanged();
}

void MixStore::applyEngineStateTransition(std::optional<simdjson::dom::element> value)
{
    if (!value || value->is_null()) {
        if (std::exchange(_liveTransition, std::nullopt))
            notifyChanged();
        return;
    }
    if (!value->is_object())
        return;
    std::optional<LiveTransition> transition = LiveTransition::fromEvent(value->get_object().value_unsafe());
    // A state report that still shows a transition already completed is behind the events.
    if (transition && transition->transitionId != _lastCompletedTransitionId)
        applyTransitionStart(*std::move(transition));
}

bool MixStore::applyTransitionStarted(simdjson::dom::object event)
{
    std::optional<LiveTransition> transition = LiveTransition::fromEvent(event);
    if (!transition)
        return false;
    applyTransitionStart(*std::move(transition));
    return true;
}

void MixStore::applyTransitionStart(LiveTransition transition)
{
    _liveTransition = std::move(transition);
    notifyChanged();
}

bool MixStore::applyTransitionCompleted(simdjson::dom::object event)
{
    const std::optional<LiveTransition> transition = LiveTransition::fromEvent(event);
    if (!transition)
        return false;
    _lastCompletedTransitionId = transition->transitionId;
    if (_liveTransition && _liveTransition->transitionId == transition->transitionId) {
        _liveTransition.reset();
        notifyChanged();
    }
    return true;
}

void MixStore::setMashupState(MashupObservabilityState state)
{
    _mashupState = std::move(state);
    ++_mashupStateRevision;
    notifyChanged();
}

// Health.

void MixStore::setEngineHealth(const QString& health)
{
    setAndNotify(_engineHealth, health);
}

void MixStore::setAudioStreamDead(bool value)
{
    setAndNotify(_audioStreamDead, value);
}

void MixStore::setAudioOutputDegraded(bool value)
{
    setAndNotify(_audioOutputDegraded, value);
}

void MixStore::setGpuInstallDefect(std::optional<GpuInstallDefect> defect)
{
    const auto signatureOf = [](const std::optional<GpuInstallDefect>& held) {
        return held ? std::optional<QString>(held->signature()) : std::nullopt;
    };
    if (signatureOf(defect) == signatureOf(_gpuInstallDefect))
        return;
    _gpuInstallDefect = std::move(defect);
    notifyChanged();
}

// Counters and advisories.

void MixStore::recordStemDecodeFailure(qint64 total)
{
    if (total <= _stemDecodeFailureTotal)
        return;
    _stemDecodeFailureTotal = total;
    notifyChanged();
}

void MixStore::recordAudioDropout(const QString& kind, std::optional<double> wallSeconds)
{
    if (kind == QStringLiteral("start")) {
        if (_audioDropoutActive)
            return;
        _audioDropoutActive = true;
        ++_audioDropoutCount;
    } else if (kind == QStringLiteral("end")) {
        if (!_audioDropoutActive && !wallSeconds)
            return;
        _audioDropoutActive = false;
    } else {
        return;
    }
    notifyChanged();
}

void MixStore::recordGenerationBackpressure(const GenerationBackpressureReport& report)
{
    if (_backpressure.apply(report))
        notifyChanged();
}

void MixStore::recordOverlayLoss(qint64 newCount, qint64 total)
{
    if (_overlayLoss.record(newCount, total))
        notifyChanged();
}

// Tap outcomes.

void MixStore::recordTapGiveUp(const QString& action, const QString& cause, std::optional<TapRefusal> refusal)
{
    ++_tapGiveUpCount;
    _lastGiveUp = TapGiveUp{action, cause, std::move(refusal)};
    notifyChanged();
}

void MixStore::recordExpectedRefusal(const QString& action, TapRefusal refusal)
{
    ++_expectedRefusalCount;
    _lastExpectedRefusal = ExpectedRefusal{action, std::move(refusal)};
    notifyChanged();
}

void MixStore::recordTapHostHolding(const QString& requestId, const QString& action)
{
    if (_hostHoldingTaps.contains(requestId))
        return;
    _hostHoldingTaps.insert(requestId, action);
    ++_hostHoldingCount;
    _lastHostHoldingAction = action;
    notifyChanged();
}

void MixStore::clearTapHostHolding(const QString& requestId)
{
    if (_hostHoldingTaps.remove(requestId) > 0)
        notifyChanged();
}

void MixStore::clearAllTapHostHolding()
{
    if (_hostHoldingTaps.isEmpty())
        return;
    _hostHoldingTaps.clear();
    notifyChanged();
}

// Capabilities and library preparation.

void MixStore::setIsLoopback(bool value)
{
    setAndNotify(_isLoopback, std::optional<bool>(value));
}

void MixStore::setNeedsLibraryOnboarding(bool value)
{
    setAndNotify(_needsLibraryOnboarding, std::optional<bool>(value));
}

void MixStore::setCanProcessNow(bool value)
{
    setAndNotify(_canProcessNow, std::optional<bool>(value));
}

void MixStore::setEventName(std::optional<QString> name)
{
    setAndNotify(_eventName, std::move(name));
}

void MixStore::setLibraryResume(LibraryResume resume)
{
    bool dirty = assignIfChanged(_libraryResumePendingUnknown, !resume.pending.has_value());
    dirty |= assignIfChanged(_libraryResume, std::move(resume));
    if (dirty)
        notifyChanged();
}

void MixStore::applyScanProgress(bool processing, std::optional<qint64> prepareRemaining)
{
    const std::optional<qint64> remaining = prepareRemaining ? prepareRemaining : _libraryResume.pending;
    if (processing == _libraryResume.processing && remaining == _libraryResume.pending
        && (!prepareRemaining || !_libraryResumePendingUnknown))
        return;
    _libraryResume.processing = processing;
    if (prepareRemaining) {
        // A running scan means preparation is not paused.
        _libraryResume.pending = prepareRemaining;
        _libraryResumePendingUnknown = false;
        _libraryResume.paused = false;
        _libraryResume.pausedCode.reset();
    }
    notifyChanged();
}

// Pending marks.

QMap<QString, VocalEditKind> MixStore::pendingVocalEditsForLane(const QString& laneId) const
{
    const QString prefix = canonicalLaneId(laneId) + kVocalEditKeySeparator;
    QMap<QString, VocalEditKind> edits;
    for (auto edit = _marks.vocalEdits().cbegin(); edit != _marks.vocalEdits().cend(); ++edit) {
        if (edit.key().startsWith(prefix))
            edits.insert(edit.key().mid(prefix.size()), edit.value());
    }
    return edits;
}

void MixStore::setSwitchPending(qint64 compsegIndex)
{
    _marks.setSwitch(compsegIndex);
    notifyChanged();
}

void MixStore::clearSwitchPending()
{
    if (_marks.clearSwitch())
        notifyChanged();
}

void MixStore::setVocalEditPending(const QString& laneId, const QString& runKey, VocalEditKind kind)
{
    _marks.setVocalEdit(vocalEditKey(laneId, runKey), kind);
    notifyChanged();
}

void MixStore::clearVocalEditPending(const QString& laneId, const QString& runKey)
{
    if (_marks.clearVocalEdit(vocalEditKey(laneId, runKey)))
        notifyChanged();
}
