#pragma once

#include "models/engine/connection_class.h"
#include "models/engine/gpu_install_defect.h"
#include "models/engine/tap_refusal.h"
#include "models/mix/clip_directory_entry.h"
#include "models/mix/generation_backpressure_report.h"
#include "models/mix/library_resume.h"
#include "models/mix/live_transition.h"
#include "models/mix/mashup_observability_state.h"
#include "models/mix/mix_content_update.h"
#include "models/mix/mix_limit_status.h"
#include "models/mix/mix_segment_view.h"
#include "models/mix/playback_report.h"
#include "models/mix/plan_intent_view.h"
#include "models/mix/vocal_edit_kind.h"
#include "state/generation_backpressure.h"
#include "state/held_mix_lists.h"
#include "state/overlay_loss_hold.h"
#include "state/pending_edit_marks.h"
#include "utils/timeline/mix_timeline_indexes.h"
#include "utils/timeline/offscreen_index.h"
#include "utils/timeline/shown_run_halves.h"
#include "utils/timeline/vocal_run_table_cache.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Clock;

// The live mix as this device sees it: connection, role, playback, the
// timeline content, the optimistic marks of edits on their way, engine and
// audio health, and the counters behind the one-shot notices (which only
// grow, even across `resetEventState`). The engine client writes almost
// everything, as values its feed decoded; screens write only the optimistic
// marks. Screens count the application as connected exactly when the status
// is `kStatusConnected`.
//
// The concerns change at different rates, so each has its own signal, sent
// once per real change of what it covers: `connectionChanged` (status,
// address, role, capabilities and library preparation), `playbackChanged`
// (position, tempo, lane, pause, the engine's playing state, audio wake,
// live transition and mashup state), `contentChanged` (the mix's sections,
// name, intents, clip directory, undo offer, mix limit and the pending edit
// marks), `healthChanged` (engine and audio health) and `countersChanged`
// (the counters, advisories and tap outcomes). A reader of several concerns
// listens to each of them. A playback report never sends `contentChanged`.
//
// A lane id that is none of the three lanes raises `ArgumentError` before
// anything changes.
class MixStore final : public QObject {
    Q_OBJECT

public:
    static inline const QString kStatusConnected = QStringLiteral("connected");
    static inline const QString kStatusReconnecting = QStringLiteral("reconnecting");
    static inline const QString kStatusDisconnected = QStringLiteral("disconnected");
    static inline const QString kHealthy = QStringLiteral("healthy");
    static constexpr double kDefaultBpm = 120;
    static constexpr qint64 kLaneHoldMs = 5'000;
    // A pause is taken as ignored once the playhead ran this far past it.
    static constexpr double kPauseReleaseDownbeats = 2;

    struct TapGiveUp {
        QString action;
        QString cause;
        std::optional<TapRefusal> refusal;
    };
    struct ExpectedRefusal {
        QString action;
        TapRefusal refusal;
    };

    explicit MixStore(QObject* parent = nullptr);
    explicit MixStore(Clock& clock, QObject* parent = nullptr);
    ~MixStore() override;

    // The clock the live mix is timed on.
    [[nodiscard]] Clock& clock() const { return _clock; }

    // Connection and role.
    [[nodiscard]] const QString& wsStatus() const { return _wsStatus; }
    [[nodiscard]] bool isConnected() const { return _wsStatus == kStatusConnected; }
    // Any status but "connected" also ends the pending switch, drops the
    // pending vocal edits and the undo offer. Notifies on every call, also
    // when the status is unchanged: a second "connected" after a quick
    // reconnect is still news to the listeners.
    void setWsStatus(const QString& status);
    // The engine address shown while connecting ("host:port"); always notifies.
    [[nodiscard]] const QString& wsServerAddress() const { return _wsServerAddress; }
    void setWsServerAddress(const QString& address);
    [[nodiscard]] ConnectionClass connectionClass() const { return _connectionClass; }
    void setConnectionClass(ConnectionClass value);
    // Back to the defaults of a fresh connection; counters, backpressure,
    // host-holding taps, library preparation, the mix name and limit, the
    // honoured flag and a pending pause stay. Notifies once.
    void resetEventState();
    // Ends the timers for good.
    void dispose();

    // Playback.
    [[nodiscard]] double currentDownbeat() const { return _currentDownbeat; }
    [[nodiscard]] bool positionKnown() const { return _positionKnown; }
    [[nodiscard]] double bpm() const { return _bpm; }
    [[nodiscard]] std::optional<double> targetBpm() const { return _targetBpm; }  // none is Auto
    [[nodiscard]] bool isPlaying() const { return _isPlaying; }
    // The anchor of the playhead extrapolation: the last report's position and
    // tempo, when it arrived (epoch ms, 0 for never) and the round trip of the
    // request it answered (0 when it answered none).
    [[nodiscard]] double reportedDownbeat() const { return _reportedDownbeat; }
    [[nodiscard]] double reportedBpm() const { return _reportedBpm; }
    [[nodiscard]] qint64 reportedAtMs() const { return _reportedAtMs; }
    [[nodiscard]] qint64 reportRttMs() const { return _reportRttMs; }
    // Older names of the same readings.
    [[nodiscard]] double playheadDownbeat() const { return _currentDownbeat; }
    [[nodiscard]] qint64 playbackReceivedAtMs() const { return _reportedAtMs; }
    [[nodiscard]] qint64 playbackReplyTimeMs() const { return _reportRttMs; }
    [[nodiscard]] bool pauseRequested() const { return _pauseRequested; }
    [[nodiscard]] double pauseDownbeat() const { return _pauseDownbeat; }
    [[nodiscard]] const QString& activeLaneId() const { return _activeLaneId; }
    // Monotonic milliseconds until which a tapped lane outranks playback reports; 0 for none.
    [[nodiscard]] qint64 laneHoldUntilMs() const { return _laneHoldUntilMs; }

    // Applies a playback report that arrived at `receivedAtMs` (epoch ms) with
    // the round trip of the request it answered; always notifies playback, as
    // each report anchors the playhead anew.
    void updatePlaybackState(const PlaybackReport& report, qint64 receivedAtMs, qint64 replyTimeMs);
    // The engine state's `is_playing`; also ends a pause freeze.
    void setEnginePlaying(bool playing);
    void setTargetBpm(std::optional<double> target);
    // Freezes the playhead at the current position (the transport pause is being sent).
    void markPauseRequested();
    void clearPauseRequested();
    // The lane the engine accepted; playback reports cannot undo it for 5 s.
    void setActiveLaneOptimistic(const QString& laneId);
    void revertOptimisticLane();

    // Content.
    [[nodiscard]] const std::optional<QString>& mixName() const { return _mixName; }
    [[nodiscard]] const QList<MixSegmentView>& segments() const { return _segments; }
    // The vocal runs of lane `laneIndex` (in `LaneIds::kAll` order) in `segments()`,
    // worked out once per list, when first asked for.
    [[nodiscard]] std::shared_ptr<const VocalRunTable> vocalRunTable(int laneIndex) const;
    // The halves chosen for that table with it, off this thread; none when it was worked out here.
    [[nodiscard]] const ChosenRunHalves* chosenRunHalves(int laneIndex) const;
    // Where the timeline's lane rows say what they show, for the halves of the next list.
    [[nodiscard]] std::shared_ptr<ShownRunHalves> shownRunHalves() const { return _shownRunHalves; }
    // The end column's off-screen index of `segments()`, worked out once per
    // list; a copy shares it.
    [[nodiscard]] const OffscreenIndex& offscreenIndex() const;
    [[nodiscard]] const QList<PlanIntentView>& planIntents() const { return _planIntents; }
    [[nodiscard]] bool planIntentsHonored() const { return _planIntentsHonored; }
    [[nodiscard]] bool undoLastAvailable() const { return _undoLastAvailable; }
    [[nodiscard]] const QHash<QString, ClipDirectoryEntry>& clipDirectory() const { return _clipDirectory; }
    // The sections and clip directory as any thread may read them.
    [[nodiscard]] std::shared_ptr<const HeldMixLists> heldLists() const { return _heldLists; }
    // Null for a song the directory does not list.
    [[nodiscard]] const ClipDirectoryEntry* clipDirectoryEntry(const QString& clipId) const;
    // Applies the `mix_content` of a mix view update; a `segments` list also
    // ends the pending switch and vocal edits.
    void updateMixContent(MixContentUpdate update);

    // Engine state.
    [[nodiscard]] const std::optional<QString>& audioState() const { return _audioState; }
    [[nodiscard]] std::optional<double> audioWakingSeconds() const { return _audioWakingSeconds; }
    [[nodiscard]] bool playQueued() const { return _playQueued; }
    [[nodiscard]] const std::optional<MixLimitStatus>& mixLimit() const { return _mixLimit; }
    [[nodiscard]] const MashupObservabilityState& mashupState() const { return _mashupState; }
    [[nodiscard]] qint64 mashupStateRevision() const { return _mashupStateRevision; }
    [[nodiscard]] const std::optional<LiveTransition>& liveTransition() const { return _liveTransition; }
    [[nodiscard]] const std::optional<QString>& lastCompletedTransitionId() const { return _lastCompletedTransitionId; }
    // A state outside "ready", "parked", "waking", "lost" and seconds that are
    // negative or not finite are held as none.
    void setAudioWakeState(bool playQueued, std::optional<QString> audioState, std::optional<double> wakingSeconds);
    // None when the engine reported no limit or one this build cannot read.
    void setMixLimit(std::optional<MixLimitStatus> limit);
    // The transition an engine state report shows; none ends the live one.
    void applyEngineStateTransition(std::optional<LiveTransition> transition);
    // Transition events.
    void applyTransitionStarted(LiveTransition transition);
    void applyTransitionCompleted(const LiveTransition& transition);
    void setMashupState(MashupObservabilityState state);

    // Health.
    [[nodiscard]] const QString& engineHealth() const { return _engineHealth; }
    [[nodiscard]] bool audioStreamDead() const { return _audioStreamDead; }
    [[nodiscard]] bool audioOutputDegraded() const { return _audioOutputDegraded; }
    [[nodiscard]] const std::optional<GpuInstallDefect>& gpuInstallDefect() const { return _gpuInstallDefect; }
    void setEngineHealth(const QString& health);
    void setAudioStreamDead(bool value);
    void setAudioOutputDegraded(bool value);
    // Compared by signature: the same defect reported again is not news.
    void setGpuInstallDefect(std::optional<GpuInstallDefect> defect);

    // Counters and advisories.
    [[nodiscard]] qint64 stemDecodeFailureTotal() const { return _stemDecodeFailureTotal; }
    [[nodiscard]] qint64 audioDropoutCount() const { return _audioDropoutCount; }
    [[nodiscard]] bool audioDropoutActive() const { return _audioDropoutActive; }
    [[nodiscard]] const GenerationBackpressure& backpressure() const { return _backpressure; }
    [[nodiscard]] bool mainScopeExhausted() const { return _backpressure.mainScopeExhausted(); }
    [[nodiscard]] qint64 overlayLossHeld() const { return _overlayLoss.held(); }
    [[nodiscard]] qint64 overlayLossTotal() const { return _overlayLoss.total(); }
    [[nodiscard]] std::optional<QString> overlayLossAdvisory() const { return _overlayLoss.advisory(); }
    // The engine's running total of songs whose stems could not be decoded.
    void recordStemDecodeFailure(qint64 total);
    // `kind` "start" or "end"; an "end" with wall seconds clears even an unmarked dropout.
    void recordAudioDropout(const QString& kind, std::optional<double> wallSeconds);
    void recordGenerationBackpressure(const GenerationBackpressureReport& report);
    void recordOverlayLoss(qint64 newCount, qint64 total);

    // Tap outcomes of the engine link.
    [[nodiscard]] qint64 tapGiveUpCount() const { return _tapGiveUpCount; }
    [[nodiscard]] const std::optional<TapGiveUp>& lastGiveUp() const { return _lastGiveUp; }
    [[nodiscard]] qint64 expectedRefusalCount() const { return _expectedRefusalCount; }
    [[nodiscard]] const std::optional<ExpectedRefusal>& lastExpectedRefusal() const { return _lastExpectedRefusal; }
    [[nodiscard]] const QHash<QString, QString>& hostHoldingTaps() const { return _hostHoldingTaps; }
    [[nodiscard]] qint64 hostHoldingCount() const { return _hostHoldingCount; }
    [[nodiscard]] const std::optional<QString>& lastHostHoldingAction() const { return _lastHostHoldingAction; }
    void recordTapGiveUp(const QString& action, const QString& cause, std::optional<TapRefusal> refusal);
    void recordExpectedRefusal(const QString& action, TapRefusal refusal);
    void recordTapHostHolding(const QString& requestId, const QString& action);
    void clearTapHostHolding(const QString& requestId);
    void clearAllTapHostHolding();

    // Capabilities and library preparation.
    [[nodiscard]] std::optional<bool> isLoopback() const { return _isLoopback; }
    // None until the engine's capability reply said whether the library needs onboarding.
    [[nodiscard]] std::optional<bool> needsLibraryOnboarding() const { return _needsLibraryOnboarding; }
    [[nodiscard]] std::optional<bool> canProcessNow() const { return _canProcessNow; }
    [[nodiscard]] const std::optional<QString>& eventName() const { return _eventName; }
    [[nodiscard]] const LibraryResume& libraryResume() const { return _libraryResume; }
    // The last resume report carried no pending count.
    [[nodiscard]] bool libraryResumePendingUnknown() const { return _libraryResumePendingUnknown; }
    void setIsLoopback(bool value);
    void setNeedsLibraryOnboarding(bool value);
    void setCanProcessNow(bool value);
    void setEventName(std::optional<QString> name);
    void setLibraryResume(LibraryResume resume);
    // A scan runs or not, with the songs left to prepare when the event said.
    void applyScanProgress(bool processing, std::optional<qint64> prepareRemaining);

    // Pending marks of the timeline and the inspector.
    [[nodiscard]] std::optional<qint64> switchPendingCompseg() const { return _marks.switchPendingCompseg(); }
    // By key: the lane id, "|", the run key.
    [[nodiscard]] const QMap<QString, VocalEditKind>& pendingVocalEdits() const { return _marks.vocalEdits(); }
    // The run keys of one lane's pending edits, without the lane prefix.
    [[nodiscard]] QMap<QString, VocalEditKind> pendingVocalEditsForLane(const QString& laneId) const;
    void setSwitchPending(qint64 compsegIndex);
    void clearSwitchPending();
    void setVocalEditPending(const QString& laneId, const QString& runKey, VocalEditKind kind);
    void clearVocalEditPending(const QString& laneId, const QString& runKey);

signals:
    void connectionChanged();
    void playbackChanged();
    void contentChanged();
    void healthChanged();
    void countersChanged();

private:
    enum class Concern { connection, playback, content, health, counters };

    [[nodiscard]] qint64 nowMs() const;
    // The timeline's indexes of the list a new one replaced.
    struct ReplacedIndexes {
        VocalRunTableCache::Tables runTables;
        std::optional<OffscreenIndex> offscreen;
    };
    // Takes the timeline's indexes of the new `_segments` when they were
    // worked out for that list, else lets the old list's go; hands back the old ones.
    [[nodiscard]] ReplacedIndexes adoptTimelineIndexes(const MixTimelineIndexes* indexes);
    void notify(Concern concern);
    // Assigns and notifies `concern` when the value differs; answers whether it did.
    template <typename T, typename U>
    bool assignAndNotify(Concern concern, T& field, U&& value);
    [[nodiscard]] bool hasPendingMarks() const;

    Clock& _clock;
    QString _wsStatus = kStatusDisconnected;
    QString _wsServerAddress;
    ConnectionClass _connectionClass = ConnectionClass::host;
    double _currentDownbeat = 0;
    bool _positionKnown = false;
    double _bpm = kDefaultBpm;
    std::optional<double> _targetBpm;
    bool _isPlaying = false;
    QString _engineHealth = kHealthy;
    bool _audioOutputDegraded = false;
    bool _audioStreamDead = false;
    std::optional<QString> _audioState;
    std::optional<double> _audioWakingSeconds;
    bool _playQueued = false;
    std::optional<GpuInstallDefect> _gpuInstallDefect;
    qint64 _stemDecodeFailureTotal = 0;
    qint64 _audioDropoutCount = 0;
    bool _audioDropoutActive = false;
    GenerationBackpressure _backpressure;
    OverlayLossHold _overlayLoss;
    qint64 _tapGiveUpCount = 0;
    std::optional<TapGiveUp> _lastGiveUp;
    qint64 _expectedRefusalCount = 0;
    std::optional<ExpectedRefusal> _lastExpectedRefusal;
    QHash<QString, QString> _hostHoldingTaps;
    qint64 _hostHoldingCount = 0;
    std::optional<QString> _lastHostHoldingAction;
    std::optional<bool> _isLoopback;
    std::optional<bool> _needsLibraryOnboarding;
    LibraryResume _libraryResume;
    bool _libraryResumePendingUnknown = false;
    std::optional<QString> _eventName;
    std::optional<bool> _canProcessNow;
    QString _activeLaneId;
    qint64 _laneHoldUntilMs = 0;
    QList<MixSegmentView> _segments;
    mutable VocalRunTableCache _vocalRunTables;  // of `_segments`
    // Chosen with the tables adopted from the decoder, by lane.
    MixTimelineIndexes::RunHalves _chosenRunHalves;
    mutable std::optional<OffscreenIndex> _offscreenIndex;  // of `_segments`, once asked for
    QList<PlanIntentView> _planIntents;
    bool _planIntentsHonored = false;
    std::optional<QString> _mixName;
    QHash<QString, ClipDirectoryEntry> _clipDirectory;
    std::shared_ptr<HeldMixLists> _heldLists = std::make_shared<HeldMixLists>();
    std::shared_ptr<ShownRunHalves> _shownRunHalves = std::make_shared<ShownRunHalves>();
    PendingEditMarks _marks;
    bool _undoLastAvailable = false;
    MashupObservabilityState _mashupState;
    double _reportedDownbeat = 0;
    double _reportedBpm = 0;
    qint64 _reportedAtMs = 0;
    qint64 _reportRttMs = 0;
    bool _pauseRequested = false;
    double _pauseDownbeat = 0;
    std::optional<MixLimitStatus> _mixLimit;
    qint64 _mashupStateRevision = 0;
    std::optional<LiveTransition> _liveTransition;
    std::optional<QString> _lastCompletedTransitionId;
};
