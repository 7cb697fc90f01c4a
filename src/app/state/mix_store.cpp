/*
 * Mirrors the live state of the mix and tells the screens which part changed through five signals,
 * one for each concern. Most setters compare before they write and stay silent when nothing
 * differs, while some reports notify each time. Taps leave provisional state (a held lane, a
 * requested pause, pending marks) that later engine reports outrank, settle or clear. Timeline
 * lists are swapped in whole by updateMixContent together with indexes computed for them, and the
 * replaced ones are released on another thread.
 */
#include "state/mix_store.h"

#include "constants/lane_ids.h"
#include "models/mix/audio_wake_reading.h"
#include "platform/clock.h"
#include "services/app_log/action_telemetry.h"
#include "utils/app_log.h"
#include "utils/assign_if_changed.h"
#include "utils/release_off_thread.h"
#include "utils/text_form.h"

#include <utility>

namespace {

const QString kVocalEditKeySeparator = QStringLiteral("|");

// The lane id is made canonical first, so different spellings of one lane share a mark. The lane
// stands in front so that pendingVocalEditsForLane can select by prefix.
QString vocalEditKey(const QString& laneId, const QString& runKey)
{
    return canonicalLaneId(laneId) + kVocalEditKeySeparator + runKey;
}

}  // namespace

MixStore::MixStore(QObject* parent)
    : MixStore(Clock::system(), parent)
{
}

// The two helpers that take the clock also get a callback, through which they raise signals
// themselves: counters for overlay losses, content for marks. The clock must outlive the store.
MixStore::MixStore(Clock& clock, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _overlayLoss(clock, [this] { notify(Concern::counters); })
    , _activeLaneId(LaneIds::kMain)
    , _marks(clock, [this] { notify(Concern::content); })
{
}

MixStore::~MixStore() = default;

qint64 MixStore::nowMs() const
{
    // Monotonic time keeps the lane hold independent of changes to the system's wall clock.
    return _clock.monotonicMs();
}

void MixStore::notify(Concern concern)
{
    switch (concern) {
    case Concern::connection:
        emit connectionChanged();
        break;
    case Concern::playback:
        emit playbackChanged();
        break;
    case Concern::content:
        emit contentChanged();
        break;
    case Concern::health:
        emit healthChanged();
        break;
    case Concern::counters:
        emit countersChanged();
        break;
    }
}

// Returns whether the field changed. The new value is stored before the signal, so a slot that
// reads the store sees it.
template <typename T, typename U>
bool MixStore::assignAndNotify(Concern concern, T& field, U&& value)
{
    if (!assignIfChanged(field, std::forward<U>(value)))
        return false;
    notify(concern);
    return true;
}

// Callers ask this before clearAll, since afterwards it can no longer be told whether clearing
// changed what the screens show.
bool MixStore::hasPendingMarks() const
{
    return _marks.switchPendingCompseg() || !_marks.vocalEdits().isEmpty();
}

// Connection and role.

void MixStore::setWsStatus(const QString& status)
{
    _wsStatus = status;
    bool contentDirty = false;
    // Every status other than connected ends the pending marks and the undo offer, as both depend
    // on an engine that answers.
    if (status != kStatusConnected) {
        contentDirty = hasPendingMarks();
        _marks.clearAll();
        // The |= form always runs the assignment; a short-circuiting || would skip it once the
        // flag is true.
        contentDirty |= assignIfChanged(_undoLastAvailable, false);
    }
    if (contentDirty)
        emit contentChanged();
    // Raised even when the status repeats, unlike the content signal above.
    notify(Concern::connection);
}

void MixStore::setWsServerAddress(const QString& address)
{
    _wsServerAddress = address;
    notify(Concern::connection);
}

void MixStore::setConnectionClass(ConnectionClass value)
{
    assignAndNotify(Concern::connection, _connectionClass, value);
}

void MixStore::resetEventState()
{
    // Fields are written directly instead of through their setters, which would each raise a
    // signal while other fields still hold the old state. The five signals follow at the end.
    _wsStatus = kStatusDisconnected;
    _wsServerAddress.clear();
    _connectionClass = ConnectionClass::host;
    _currentDownbeat = 0;
    // Marks the 0 above as unknown rather than a real position, which lets the next content update
    // supply one.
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
    // A hold of 0 counts as expired, so the next report may set the lane.
    _laneHoldUntilMs = 0;
    _segments.clear();
    _vocalRunTables.clear();
    _chosenRunHalves = {};
    _offscreenIndex.reset();
    _clipDirectory.clear();
    // The mirror holds the lists too, so it gets the emptied pair once both are cleared.
    _heldLists->publish(_segments, _clipDirectory);
    _marks.clearAll();
    _overlayLoss.reset();
    _undoLastAvailable = false;
    _mashupState = MashupObservabilityState();
    _planIntents.clear();
    _liveTransition.reset();
    // Without this, a transition that reuses the id would be taken for one already completed.
    _lastCompletedTransitionId.reset();
    _reportedDownbeat = 0;
    _reportedBpm = 0;
    _reportedAtMs = 0;
    _reportRttMs = 0;
    emit connectionChanged();
    emit playbackChanged();
    emit contentChanged();
    emit healthChanged();
    emit countersChanged();
}

void MixStore::dispose()
{
    // Ends the marks and stops the overlay loss tracking without emitting a signal from here.
    _marks.clearAll();
    _overlayLoss.stop();
}

// Playback.

void MixStore::updatePlaybackState(const PlaybackReport& report, qint64 receivedAtMs, qint64 replyTimeMs)
{
    if (report.currentDownbeat) {
        _currentDownbeat = *report.currentDownbeat;
        _positionKnown = true;
    }
    // An accepted lane tap outranks reports that were on their way before the engine switched.
    if (report.activeLaneId && _laneHoldUntilMs < nowMs())
        _activeLaneId = *report.activeLaneId;
    // A missing, zero or negative tempo keeps the last usable one.
    if (report.bpm && *report.bpm > 0)
        _bpm = *report.bpm;
    // Playback that runs on past the tap shows that the pause did not take hold, so the request is
    // given up. The distance uses the position stored above: with a pause at 100, exactly 100 +
    // kPauseReleaseDownbeats still keeps the request and anything beyond it drops it. A jump
    // backwards gives a negative distance and keeps it.
    if (_pauseRequested && _isPlaying && _currentDownbeat - _pauseDownbeat > kPauseReleaseDownbeats)
        _pauseRequested = false;
    _reportedDownbeat = _currentDownbeat;
    _reportedBpm = _bpm;
    _reportedAtMs = receivedAtMs;
    _reportRttMs = replyTimeMs;
    // Raised for each report even when position and tempo repeat, because the receipt time is new.
    notify(Concern::playback);
}

void MixStore::setEnginePlaying(bool playing)
{
    // Any word from the engine on the play state settles the pause request, even one that says it
    // is still playing. The call is silent only when neither the request nor the state changed.
    const bool pauseEnded = std::exchange(_pauseRequested, false);
    if (_isPlaying != playing) {
        _isPlaying = playing;
        logActionTelemetry(QStringLiteral("render engine_playing=") + TextForm::of(playing), _clock);
    } else if (!pauseEnded) {
        return;
    }
    notify(Concern::playback);
}

void MixStore::setTargetBpm(std::optional<double> target)
{
    assignAndNotify(Concern::playback, _targetBpm, target);
}

void MixStore::markPauseRequested()
{
    bool dirty = assignIfChanged(_pauseRequested, true);
    // A repeated tap moves the anchor to the current position, so the release distance in
    // updatePlaybackState counts from the latest tap.
    dirty |= assignIfChanged(_pauseDownbeat, _currentDownbeat);
    if (dirty)
        notify(Concern::playback);
}

void MixStore::clearPauseRequested()
{
    assignAndNotify(Concern::playback, _pauseRequested, false);
}

// Shows the tapped lane at once and shields it for kLaneHoldMs. For a tap at 10000, reports cannot
// change the lane up to and including 10000 + kLaneHoldMs, because the check there is strict.
// Tapping the same lane again extends the hold.
void MixStore::setActiveLaneOptimistic(const QString& laneId)
{
    const QString lane = canonicalLaneId(laneId);
    bool dirty = assignIfChanged(_activeLaneId, lane);
    dirty |= assignIfChanged(_laneHoldUntilMs, nowMs() + kLaneHoldMs);
    if (dirty)
        notify(Concern::playback);
}

void MixStore::revertOptimisticLane()
{
    // Only the hold ends here. The tapped lane stays visible until the next report that names a
    // lane replaces it.
    assignAndNotify(Concern::playback, _laneHoldUntilMs, qint64(0));
}

// Content.

std::shared_ptr<const VocalRunTable> MixStore::vocalRunTable(int laneIndex) const
{
    return _vocalRunTables.tableFor(_segments, laneIndex);
}

// Must be called after _segments holds the new list, because isOf compares the indexes with it.
// Returns the former indexes so that the caller decides when and on which thread they are freed.
MixStore::ReplacedIndexes MixStore::adoptTimelineIndexes(const MixTimelineIndexes* indexes)
{
    ReplacedIndexes replaced{_vocalRunTables.release(), _offscreenIndex};
    if (indexes && indexes->isOf(_segments)) {
        _vocalRunTables.adopt(indexes->runTables);
        _chosenRunHalves = indexes->runHalves;
        _offscreenIndex = indexes->offscreen;
        return replaced;
    }
    // Without indexes for exactly this list the old ones must not linger: the halves become null
    // and offscreenIndex() builds its index on demand.
    _chosenRunHalves = {};
    _offscreenIndex.reset();
    return replaced;
}

const ChosenRunHalves* MixStore::chosenRunHalves(int laneIndex) const
{
    // laneIndex must be a valid position in the array. The result is null while no halves were
    // supplied for the current segments.
    return _chosenRunHalves[std::size_t(laneIndex)].get();
}

// Builds the index on first use and keeps it until the segments are replaced, so repeated calls
// for one list cost a single build. The reference must not be kept across a content update or
// reset.
const OffscreenIndex& MixStore::offscreenIndex() const
{
    if (!_offscreenIndex || !_offscreenIndex->isOf(_segments))
        _offscreenIndex.emplace(_segments);
    return *_offscreenIndex;
}

const ClipDirectoryEntry* MixStore::clipDirectoryEntry(const QString& clipId) const
{
    // The pointer leads into the held directory, so it is good only until the directory is
    // replaced or cleared. An unknown id gives null.
    const auto entry = _clipDirectory.constFind(clipId);
    return entry == _clipDirectory.cend() ? nullptr : &*entry;
}

// Absent parts of the update leave their fields alone. Changes are collected in flags and
// signalled at the end, so a slot never sees new segments beside an old directory.
void MixStore::updateMixContent(MixContentUpdate update)
{
    bool dirty = false;
    if (update.mixName)
        dirty |= assignIfChanged(_mixName, std::move(update.mixName));
    bool playbackDirty = false;
    // Content supplies a position only while none is known. Once one is held, playback reports
    // alone move it, so a content answer cannot pull the playhead back.
    if (!_positionKnown && update.currentDownbeat) {
        _currentDownbeat = *update.currentDownbeat;
        _reportedDownbeat = _currentDownbeat;
        _positionKnown = true;
        playbackDirty = true;
    }
    bool listsChanged = false;
    QList<MixSegmentView> lost;
    std::optional<ReplacedIndexes> lostIndexes;
    if (update.segments) {
        // An arriving segment list settles the pending marks even when it equals the held one, so
        // this stands outside the comparison below.
        dirty |= hasPendingMarks();
        _marks.clearAll();
        // Holds the incoming list first. After the swap it holds the former one, and with equal
        // lists it keeps the repeat, so whichever list is not needed ends up here.
        lost = *std::move(update.segments);
        if (lost != _segments) {
            _segments.swap(lost);
            lostIndexes = adoptTimelineIndexes(update.timelineIndexes.get());
            listsChanged = true;
        }
    }
    if (update.undoLastAvailable)
        dirty |= assignIfChanged(_undoLastAvailable, *update.undoLastAvailable);
    if (update.planIntentsHonored)
        dirty |= assignIfChanged(_planIntentsHonored, *update.planIntentsHonored);
    if (update.planIntents)
        dirty |= assignIfChanged(_planIntents, *std::move(update.planIntents));
    QHash<QString, ClipDirectoryEntry> lostDirectory;
    if (update.clipDirectory) {
        lostDirectory = *std::move(update.clipDirectory);
        if (lostDirectory != _clipDirectory) {
            _clipDirectory.swap(lostDirectory);
            listsChanged = true;
        }
    }
    if (listsChanged) {
        dirty = true;
        // Published once, after both lists are in place, so the mirror receives a matching pair
        // even if just one of them changed.
        _heldLists->publish(_segments, _clipDirectory);
    }
    // The lists that lost (the ones held before, or repeats of them) are
    // freed off this thread; they are still held here while the mirror lets
    // go of them.
    if (!lost.isEmpty() || !lostDirectory.isEmpty())
        releaseOffThread(std::pair(std::move(lost), std::move(lostDirectory)));
    if (playbackDirty)
        emit playbackChanged();
    if (dirty)
        emit contentChanged();
    // Held until the screens have moved to the new list's indexes, so that
    // the last of the old ones (and of the old list they hold) goes off this thread too.
    if (lostIndexes)
        releaseOffThread(*std::move(lostIndexes));
}

// Engine state.

void MixStore::setAudioWakeState(bool playQueued, std::optional<QString> audioState, std::optional<double> wakingSeconds)
{
    bool dirty = false;
    dirty |= assignIfChanged(_playQueued, playQueued);
    // The readings pass through AudioWakeReading before the comparison, so a raw value that reads
    // the same as the held one raises no signal.
    dirty |= assignIfChanged(_audioState, AudioWakeReading::knownState(audioState));
    dirty |= assignIfChanged(_audioWakingSeconds, AudioWakeReading::wakingSeconds(wakingSeconds));
    if (dirty)
        notify(Concern::playback);
}

void MixStore::setMixLimit(std::optional<MixLimitStatus> next)
{
    if (next == _mixLimit)
        return;
    const std::optional<QString> message = next ? next->playDisabledMessage : std::nullopt;
    const std::optional<QString> heldMessage = _mixLimit ? _mixLimit->playDisabledMessage : std::nullopt;
    // Logged only when the text is non-empty and new. A status that differs in other fields but
    // repeats the message is stored without another log line.
    if (message && !message->isEmpty() && message != heldMessage) {
        AppLog::i(QStringLiteral("mix_limit"), QStringLiteral("host play_disabled_message (not shown)"),
                  QStringLiteral("reason=") + TextForm::of(next->playDisabledReason) + QStringLiteral(" message=") + *message);
    }
    _mixLimit = std::move(next);
    notify(Concern::content);
}

void MixStore::applyEngineStateTransition(std::optional<LiveTransition> transition)
{
    if (!transition) {
        // The exchange hands back what was held, so a report without a transition signals only if
        // one was live.
        if (std::exchange(_liveTransition, std::nullopt))
            notify(Concern::playback);
        return;
    }
    // A state report that still shows a transition already completed is behind the events.
    if (transition->transitionId != _lastCompletedTransitionId)
        applyTransitionStarted(*std::move(transition));
}

void MixStore::applyTransitionStarted(LiveTransition transition)
{
    assignAndNotify(Concern::playback, _liveTransition, std::optional<LiveTransition>(std::move(transition)));
}

void MixStore::applyTransitionCompleted(const LiveTransition& transition)
{
    // Remembered even when another transition is live, so a late state report cannot bring this
    // one back. If "t1" completes while "t2" is live, "t2" stays.
    _lastCompletedTransitionId = transition.transitionId;
    if (_liveTransition && _liveTransition->transitionId == transition.transitionId) {
        _liveTransition.reset();
        notify(Concern::playback);
    }
}

void MixStore::setMashupState(MashupObservabilityState state)
{
    // Each report counts, equal or not: readers tell reports apart by the revision.
    _mashupState = std::move(state);
    ++_mashupStateRevision;
    notify(Concern::playback);
}

// Health.

void MixStore::setEngineHealth(const QString& health)
{
    assignAndNotify(Concern::health, _engineHealth, health);
}

void MixStore::setAudioStreamDead(bool value)
{
    assignAndNotify(Concern::health, _audioStreamDead, value);
}

void MixStore::setAudioOutputDegraded(bool value)
{
    assignAndNotify(Concern::health, _audioOutputDegraded, value);
}

void MixStore::setGpuInstallDefect(std::optional<GpuInstallDefect> defect)
{
    // Defects are compared by signature, with none as a value of its own, so appearing and
    // vanishing both count as changes. A defect with the held signature is not taken over, even if
    // other details differ.
    const auto signatureOf = [](const std::optional<GpuInstallDefect>& held) {
        return held ? std::optional<QString>(held->signature()) : std::nullopt;
    };
    if (signatureOf(defect) == signatureOf(_gpuInstallDefect))
        return;
    _gpuInstallDefect = std::move(defect);
    notify(Concern::health);
}

// Counters and advisories.

void MixStore::recordStemDecodeFailure(qint64 total)
{
    // The total only grows: with 5 held, a report of 3 or 5 is ignored and 7 is stored, so late or
    // repeated reports cannot lower it.
    if (total <= _stemDecodeFailureTotal)
        return;
    _stemDecodeFailureTotal = total;
    notify(Concern::counters);
}

void MixStore::recordAudioDropout(const QString& kind, std::optional<double> wallSeconds)
{
    if (kind == QStringLiteral("start")) {
        // A repeated start belongs to the dropout already running, so one dropout is counted once
        // however often its start is reported.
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
    notify(Concern::counters);
}

void MixStore::recordGenerationBackpressure(const GenerationBackpressureReport& report)
{
    if (_backpressure.apply(report))
        notify(Concern::counters);
}

void MixStore::recordOverlayLoss(qint64 newCount, qint64 total)
{
    if (_overlayLoss.record(newCount, total))
        notify(Concern::counters);
}

// Tap outcomes.

void MixStore::recordTapGiveUp(const QString& action, const QString& cause, std::optional<TapRefusal> refusal)
{
    // Rises with each give-up, so two in a row with the same action and cause can still be told
    // apart.
    ++_tapGiveUpCount;
    _lastGiveUp = TapGiveUp{action, cause, std::move(refusal)};
    notify(Concern::counters);
}

void MixStore::recordExpectedRefusal(const QString& action, TapRefusal refusal)
{
    ++_expectedRefusalCount;
    _lastExpectedRefusal = ExpectedRefusal{action, std::move(refusal)};
    notify(Concern::counters);
}

void MixStore::recordTapHostHolding(const QString& requestId, const QString& action)
{
    // The request id makes repeated notices for one tap count once. The entry remains until that
    // id or all of them are cleared; the count and the last action outlive it.
    if (_hostHoldingTaps.contains(requestId))
        return;
    _hostHoldingTaps.insert(requestId, action);
    ++_hostHoldingCount;
    _lastHostHoldingAction = action;
    notify(Concern::counters);
}

void MixStore::clearTapHostHolding(const QString& requestId)
{
    // An id that is not held removes nothing and raises no signal, so clearing twice is harmless.
    if (_hostHoldingTaps.remove(requestId) > 0)
        notify(Concern::counters);
}

void MixStore::clearAllTapHostHolding()
{
    if (_hostHoldingTaps.isEmpty())
        return;
    _hostHoldingTaps.clear();
    notify(Concern::counters);
}

// Capabilities and library preparation.

void MixStore::setIsLoopback(bool value)
{
    // Wrapped as an optional because the field starts out unknown: a first report of false differs
    // from that and is signalled.
    assignAndNotify(Concern::connection, _isLoopback, std::optional<bool>(value));
}

void MixStore::setNeedsLibraryOnboarding(bool value)
{
    assignAndNotify(Concern::connection, _needsLibraryOnboarding, std::optional<bool>(value));
}

void MixStore::setCanProcessNow(bool value)
{
    assignAndNotify(Concern::connection, _canProcessNow, std::optional<bool>(value));
}

void MixStore::setEventName(std::optional<QString> name)
{
    assignAndNotify(Concern::connection, _eventName, std::move(name));
}

void MixStore::setLibraryResume(LibraryResume resume)
{
    // Has to be read before resume is moved from in the next statement.
    bool dirty = assignIfChanged(_libraryResumePendingUnknown, !resume.pending.has_value());
    dirty |= assignIfChanged(_libraryResume, std::move(resume));
    if (dirty)
        notify(Concern::connection);
}

void MixStore::applyScanProgress(bool processing, std::optional<qint64> prepareRemaining)
{
    // A report without a count falls back to the held one, so only a change of the processing flag
    // can make it differ. With processing true and 12 pending, (true, none) is ignored while
    // (true, 11) is stored and signalled.
    const std::optional<qint64> remaining = prepareRemaining ? prepareRemaining : _libraryResume.pending;
    // The last condition lets a count through that equals the held one while pending is still
    // marked unknown, so that the mark is lifted.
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
    notify(Concern::connection);
}

// Pending marks.

QMap<QString, VocalEditKind> MixStore::pendingVocalEditsForLane(const QString& laneId) const
{
    // The separator is part of the prefix, so canonical lane "a" matches "a|r1" but not "ab|r1".
    // Cutting the prefix off below leaves the bare run key "r1".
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
    // Read before setSwitch overwrites it. Marking the same index again renews the mark without a
    // signal.
    const bool changed = _marks.switchPendingCompseg() != compsegIndex;
    _marks.setSwitch(compsegIndex);  // held anew either way
    if (changed)
        notify(Concern::content);
}

void MixStore::clearSwitchPending()
{
    if (_marks.clearSwitch())
        notify(Concern::content);
}

void MixStore::setVocalEditPending(const QString& laneId, const QString& runKey, VocalEditKind kind)
{
    const QString key = vocalEditKey(laneId, runKey);
    const auto held = _marks.vocalEdits().constFind(key);
    // A missing key and a different kind both count as a change. This is settled before
    // setVocalEdit, which may alter the container the iterator points into.
    const bool changed = held == _marks.vocalEdits().constEnd() || *held != kind;
    _marks.setVocalEdit(key, kind);  // held anew either way
    if (changed)
        notify(Concern::content);
}

void MixStore::clearVocalEditPending(const QString& laneId, const QString& runKey)
{
    // The key is built the same way as when the mark was set, so another spelling of the lane id
    // still finds it.
    if (_marks.clearVocalEdit(vocalEditKey(laneId, runKey)))
        notify(Concern::content);
}
