/*
 * Routes the engine's pushed events from the link to the stores, and emits signals for changes
 * that other objects act on. The constructor binds event names to handler methods; a handler reads
 * fields from the frame, updates the sinks that are present and returns whether it consumed the
 * frame. Sinks may be null, so their use is guarded. The last mix name is the state kept between
 * frames, and it decides whether a mix view means a switch. Unreadable events are mostly logged
 * and consumed, several of them with a running count from the link.
 */
#include "services/engine_events/engine_event_router.h"

#include "models/engine/engine_event.h"
#include "models/mix/generation_backpressure_report.h"
#include "models/mix/live_transition.h"
#include "models/mix/queued_drop_event.h"
#include "services/engine_events/overview_refetch.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_status_poller.h"
#include "services/playlists/pool_changed_event.h"
#include "services/mix/mix_store_feed.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/scan_library_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/format_error.h"
#include "utils/json_element_of.h"

#include <QDateTime>
#include <simdjson.h>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

const QString kNull = QStringLiteral("null");

// A JSON number (integer or real) as a double; none for anything else.
std::optional<double> numberOf(const EngineFrame& frame, std::string_view key)
{
    const std::optional<simdjson::dom::element> value = frame.member(key);
    if (!value || !value->is_number())
        return std::nullopt;
    // Integers pass the number test too and are converted, so 120 is read as 120.0.
    return value->get_double().value();
}

// A number truncated towards zero, as the engine's counts are read.
std::optional<qint64> truncatedOf(const EngineFrame& frame, std::string_view key)
{
    // Whole numbers are read directly, so large ones do not lose precision in a double. Reals are
    // cut: 3.9 gives 3 and -3.9 gives -3.
    if (const std::optional<qint64> whole = frame.integer(key))
        return whole;
    if (const std::optional<double> number = numberOf(frame, key))
        return qint64(*number);
    return std::nullopt;
}

// Meant for log and error texts: a member that has no text to show appears as "null".
QString shown(const EngineFrame& frame, std::string_view key)
{
    return frame.memberText(key).value_or(kNull);
}

// Expired leaves the switch and shares the final return, so the function has a result on every
// path.
EngineEventKind engineEventKindOf(DropEventKind kind)
{
    switch (kind) {
    case DropEventKind::fulfilled:
        return EngineEventKind::queuedDropFulfilled;
    case DropEventKind::skipped:
        return EngineEventKind::queuedDropSkipped;
    case DropEventKind::expired:
        break;
    }
    return EngineEventKind::queuedDropExpired;
}

}  // namespace

EngineEventRouter::EngineEventRouter(WebSocketService& link, Sinks sinks, QObject* parent)
    : QObject(parent)
    , _link(link)
    , _sinks(std::move(sinks))
    , _overviewRefetch(new OverviewRefetch(this))
{
    _overviewRefetch->setStore(_sinks.overview);
    // Forgetting the name makes the first named view after a reset count as a switch, even when
    // the mix is the same one, so the data tied to the mix is loaded again.
    QObject::connect(&link, &WebSocketService::socketReset, this, [this] { _lastMixName.reset(); });

    subscribe("mix_view_updated", &EngineEventRouter::onMixViewUpdated);
    subscribe("pool_changed", &EngineEventRouter::onPoolChanged);
    subscribe("activation_changed", &EngineEventRouter::onActivationChanged);
    subscribe("transition_event", &EngineEventRouter::onTransitionEvent);
    subscribe("request_state_changed", &EngineEventRouter::onRequestStateChanged);
    subscribe("request_event", &EngineEventRouter::onRequestEvent);
    subscribe("queued_drops_state_changed", &EngineEventRouter::onQueuedDropsStateChanged);
    subscribe("compseg_regenerate_progress", &EngineEventRouter::onRegenerateProgress);
    subscribe("scan_progress", &EngineEventRouter::onScanProgress);
    subscribe("processing_progress", &EngineEventRouter::onProcessingProgress);
    subscribe("readiness_snapshot", &EngineEventRouter::onReadinessSnapshot);
    subscribe("selected_vocals_applied", &EngineEventRouter::onSelectedVocalsApplied);
    subscribe("queued_drop_event", &EngineEventRouter::onQueuedDropEvent);
    subscribe("mix_quality_changed", &EngineEventRouter::onMixQualityChanged);
    subscribe("target_bpm_changed", &EngineEventRouter::onTargetBpmChanged);
    subscribe("engine_health_changed", &EngineEventRouter::onEngineHealthChanged);
    subscribe("stem_decode_failure", &EngineEventRouter::onStemDecodeFailure);
    subscribe("audio_dropout", &EngineEventRouter::onAudioDropout);
    subscribe("generation_backpressure", &EngineEventRouter::onGenerationBackpressure);
}

EngineEventRouter::~EngineEventRouter() = default;

// Wraps a member function as the subscription's callback. Its result tells the link whether the
// frame was consumed; false leaves the frame for other takers.
void EngineEventRouter::subscribe(const char* event, bool (EngineEventRouter::*handler)(const EngineFrame&))
{
    _link.subscriptions().subscribe(QString::fromLatin1(event), this,
                                    [this, handler](const EngineFrame& frame) { return (this->*handler)(frame); });
}

void EngineEventRouter::warnDropped(const QString& text, const QString& consequence)
{
    // Counts first, so that the logged number includes this message.
    const qint64 count = _link.countDroppedMessage();
    AppLog::w(kLinkLogTag, text + QStringLiteral(" — ") + consequence + QStringLiteral(" (droppedMessageCount=")
                        + QString::number(count) + QStringLiteral(")"));
}

// Applies the mix content first, then works out whether the mix changed, and lets that decide how
// much else is reloaded. The switch signal comes last, when the mix store has the new content and
// a bound overview has been cleared.
bool EngineEventRouter::onMixViewUpdated(const EngineFrame& frame)
{
    const std::optional<EngineFrame> content = frame.memberFrame("mix_content");
    if (!content)
        return false;  // not a view: the reply shapes may still take it
    if (_sinks.mix)
        MixStoreFeed::applyMixContent(*_sinks.mix, content->object());

    const std::optional<QString> name = content->text("mix_name");
    // An empty last name differs from any name. Views named A, A, B after a reset give switched as
    // true, false, true. A view without a name is not a switch and leaves the remembered name
    // alone.
    const bool switched = name && name != _lastMixName;
    if (name)
        _lastMixName = name;
    // Clearing comes before the poke below, so the old mix's overview is gone before new data is
    // asked for.
    if (switched && _sinks.overview && _sinks.overview->isBound())
        _sinks.overview->clearForMixSwitch();
    // Poked for a view of the same mix as well, since its content may have changed.
    _overviewRefetch->poke();
    // The reload runs detached, so it may still be under way when mixSwitched is emitted.
    if (switched && _sinks.mixLibrary && _sinks.mixLibrary->isBound())
        startDetached(_sinks.mixLibrary->refresh(), kLinkLogTag, QStringLiteral("the saved mixes reload"));
    // The poller is told of views without a switch too, and the flag lets it tell the two apart.
    if (_sinks.mixStatus && _sinks.mixStatusPoller)
        _sinks.mixStatusPoller->refreshForMixView(switched);
    if (switched)
        emit mixSwitched();
    return true;
}

bool EngineEventRouter::onPoolChanged(const EngineFrame& frame)
{
    const std::optional<QString> collection = frame.text("collection");
    // A missing collection differs from both names and is dropped here as well. The frame still
    // counts as consumed, because its event name was recognised.
    if (collection != QStringLiteral("main") && collection != QStringLiteral("vocals")) {
        warnDropped(QStringLiteral("pool_changed for unknown collection=") + shown(frame, "collection"),
                    QStringLiteral("dropped"));
        return true;
    }
    if (_sinks.mixStatus)
        _sinks.mixStatus->applyPoolChanged(frame.object());
    if (_sinks.playlists)
        deliverPoolChanged(*_sinks.playlists, frame);
    // The eligible pool is fetched anew for a change in either collection, not patched from the
    // event.
    if (_sinks.eligiblePool)
        startDetached(_sinks.eligiblePool->refresh(), kLinkLogTag, QStringLiteral("the eligible pool refresh"));
    return true;
}

bool EngineEventRouter::onActivationChanged(const EngineFrame& frame)
{
    if (_sinks.mixStatus)
        _sinks.mixStatus->applyActivationChanged(frame.object());
    return true;
}

// Applies the start or completion of a transition to the mix store. Another event type, or a
// transition that cannot be read while a store is present, is counted as an unhandled push and
// logged.
bool EngineEventRouter::onTransitionEvent(const EngineFrame& frame)
{
    const std::optional<QString> type = frame.text("event_type");
    bool applied = false;
    const bool started = type == QStringLiteral("transition_started");
    if (started || type == QStringLiteral("transition_completed")) {
        std::optional<LiveTransition> transition = LiveTransition::fromEvent(frame.object());
        // Without a mix store nothing could be applied, so a start or completion counts as applied
        // even if it does not parse, and no warning is logged.
        applied = !_sinks.mix || transition;
        // The start hands the transition over by move. The other branch is reached only when this
        // condition is false, so it does not see a moved-from value.
        if (_sinks.mix && transition && started)
            _sinks.mix->applyTransitionStarted(*std::move(transition));
        else if (_sinks.mix && transition)
            _sinks.mix->applyTransitionCompleted(*transition);
    }
    if (!applied) {
        const qint64 count = _link.countUnhandledPush();
        AppLog::w(kLinkLogTag, QStringLiteral("transition_event this build cannot apply (event_type=") + shown(frame, "event_type")
                            + QStringLiteral(", transition_id=") + shown(frame, "transition_id")
                            + QStringLiteral(") (unhandledPushCount=") + QString::number(count) + QStringLiteral(")"));
    }
    return true;
}

bool EngineEventRouter::onRequestStateChanged(const EngineFrame&)
{
    emit requestStateChanged();
    return true;
}

// Splits request events in two: a fulfilled one needs both collection and clip id and is announced
// with them, while a playing one just signals that the request state changed. A fulfilled event
// lacking either id falls through to the warning.
bool EngineEventRouter::onRequestEvent(const EngineFrame& frame)
{
    const std::optional<QString> type = frame.text("event_type");
    const std::optional<QString> collection = frame.text("collection");
    const std::optional<QString> clipId = frame.text("clip_id");
    if (type == QStringLiteral("fulfilled") && collection && clipId) {
        std::optional<double> fulfilledAt = numberOf(frame, "fulfilled_at");
        // A missing time is passed on as none. One that is present but not a number, such as
        // "soon", throws before the signal is emitted, so listeners do not see a half-read event.
        if (!fulfilledAt && frame.memberText("fulfilled_at"))
            throw FormatError(QStringLiteral("request_event `fulfilled_at` is not a number (got ") + shown(frame, "fulfilled_at")
                              + QStringLiteral(")"));
        emit requestFulfilled(*collection, *clipId, fulfilledAt);
    } else if (type == QStringLiteral("playing")) {
        emit requestStateChanged();
    } else {
        AppLog::w(kLinkLogTag, QStringLiteral("dropping unparseable request_event push (event_type=") + shown(frame, "event_type")
                            + QStringLiteral(", collection=") + shown(frame, "collection") + QStringLiteral(", clip_id=")
                            + shown(frame, "clip_id") + QStringLiteral(")"));
    }
    return true;
}

bool EngineEventRouter::onQueuedDropsStateChanged(const EngineFrame&)
{
    // The push serves as a trigger: its fields are not read, and the whole list is loaded again.
    if (_sinks.queuedDrops)
        startDetached(_sinks.queuedDrops->refresh(), kLinkLogTag, QStringLiteral("the queued drops reload"));
    return true;
}

bool EngineEventRouter::onRegenerateProgress(const EngineFrame& frame)
{
    if (_sinks.regenerate)
        _sinks.regenerate->handleProgressEvent(frame.object());
    return true;
}

// Detaches the store only if it is the one in use, so a call for a different store leaves the
// current one attached. Null is ignored.
void EngineEventRouter::clearScanLibraryStore(const ScanLibraryStore* store)
{
    if (store && _sinks.scanLibrary == store)
        _sinks.scanLibrary = nullptr;
}

// Feeds the scan store, the mix store's progress state and the catalog signal from one event. They
// are independent, so a missing sink does not hold back the others.
bool EngineEventRouter::onScanProgress(const EngineFrame& frame)
{
    if (_sinks.scanLibrary)
        _sinks.scanLibrary->handleProgressEvent(frame);
    const std::optional<QString> stage = frame.text("stage");
    // An absent or unknown stage is not terminal, so the mix store is told that the scan is still
    // running.
    const bool terminal = stage == QStringLiteral("completed") || stage == QStringLiteral("error");
    if (_sinks.mix)
        _sinks.mix->applyScanProgress(!terminal, frame.integer("prepare_remaining"));
    // Asked for after a failed scan as well as a completed one.
    if (terminal)
        _link.sendGetEngineCapabilities();
    // Stages that end a step altering the catalog, so listeners can reload before the whole scan
    // is done. "error" is not among them: it refreshes the capabilities but does not announce a
    // catalog change.
    static const QStringList kCatalogStages{QStringLiteral("analyze_completed"), QStringLiteral("localize_completed"),
                                            QStringLiteral("backfill_completed"), QStringLiteral("completed")};
    if (stage && kCatalogStages.contains(*stage))
        emit libraryCatalogChanged();
    return true;
}

bool EngineEventRouter::onProcessingProgress(const EngineFrame& frame)
{
    if (_sinks.catalogProcessing)
        _sinks.catalogProcessing->handleProgressEvent(frame.object());
    // Tested outside the sink's guard, so the catalog signal goes out even with no processing
    // store attached.
    if (frame.text("stage") == QStringLiteral("completed"))
        emit libraryCatalogChanged();
    return true;
}

// Serves two stores from one frame: the processing store gets the whole object, the readiness
// store just the nested "readiness" map, and is left alone when that is missing.
bool EngineEventRouter::onReadinessSnapshot(const EngineFrame& frame)
{
    if (_sinks.catalogProcessing)
        _sinks.catalogProcessing->handleReadinessSnapshot(frame.object());
    const std::optional<EngineFrame> readiness = frame.memberFrame("readiness");
    if (readiness && _sinks.readiness)
        _sinks.readiness->ingestRollupSnapshot(readiness->object());
    return true;
}

bool EngineEventRouter::onSelectedVocalsApplied(const EngineFrame& frame)
{
    if (_sinks.overview)
        _sinks.overview->onSelectedVocalsApplied(frame.object());
    return true;
}

bool EngineEventRouter::onQueuedDropEvent(const EngineFrame& frame)
{
    // With no store the event is consumed undecoded, so it reaches neither the event log nor the
    // warning below.
    if (!_sinks.queuedDrops)
        return true;
    Expected<std::optional<QueuedDropEvent>, DecodeError> decoded =
        QueuedDropEvent::fromJson(jsonElementOf(frame.object()), QDateTime::currentDateTime());
    // There are two ways to have no event: decoding failed, or it succeeded with an empty result.
    // Both are logged and dropped, and the double dereference below depends on both tests.
    if (!decoded || !*decoded) {
        AppLog::w(kLinkLogTag, QStringLiteral("dropping unparseable queued_drop_event push (event_type=") + shown(frame, "event_type")
                            + QStringLiteral(", drop_id=") + shown(frame, "drop_id") + QStringLiteral(", reason=")
                            + shown(frame, "reason") + QStringLiteral(")"));
        return true;
    }
    const QueuedDropEvent event = **decoded;
    _sinks.queuedDrops->recordEvent(event);
    // The log entry reuses the decoded event's receive time, so both stores carry the same moment.
    if (_sinks.eventLog)
        _sinks.eventLog->record(EngineEvent(engineEventKindOf(event.kind), event.receivedAt, event.dropId, event.reason));
    return true;
}

bool EngineEventRouter::onMixQualityChanged(const EngineFrame& frame)
{
    // A value that is not text is ignored without a log line.
    if (const std::optional<QString> quality = frame.text("mix_quality"))
        emit mixQualityBroadcast(*quality);
    return true;
}

bool EngineEventRouter::onTargetBpmChanged(const EngineFrame& frame)
{
    // A missing or non-numeric tempo is handed on as none instead of being skipped: 128 sets
    // 128.0, "auto" sets none.
    if (_sinks.mix)
        _sinks.mix->setTargetBpm(numberOf(frame, "target_bpm"));
    return true;
}

bool EngineEventRouter::onEngineHealthChanged(const EngineFrame& frame)
{
    const std::optional<QString> health = frame.text("engine_health");
    if (health && _sinks.mix)
        _sinks.mix->setEngineHealth(*health);
    // Sent even when the health text is missing or no mix store is attached, because the event is
    // also the cue to ask for the audio details.
    _link.send(OrderedJson{{"action", "get_audio_health"}});
    return true;
}

bool EngineEventRouter::onStemDecodeFailure(const EngineFrame& frame)
{
    const std::optional<qint64> total = frame.integer("total");
    if (total && _sinks.mix)
        _sinks.mix->recordStemDecodeFailure(*total);
    return true;
}

// The kind is required and its absence is counted as a drop. The duration is optional, and an
// unreadable one is recorded as none.
bool EngineEventRouter::onAudioDropout(const EngineFrame& frame)
{
    const std::optional<QString> kind = frame.text("kind");
    if (!kind) {
        warnDropped(QStringLiteral("audio_dropout carried a non-string kind=") + shown(frame, "kind"), QStringLiteral("dropped"));
        return true;
    }
    if (_sinks.mix)
        _sinks.mix->recordAudioDropout(*kind, numberOf(frame, "wall_seconds"));
    return true;
}

// Reads the overlay loss carried inside a backpressure event. A missing member is normal and
// silent; one of the wrong shape is counted and logged, and affects nothing else in the event.
void EngineEventRouter::recordOverlayLoss(const EngineFrame& frame)
{
    if (!frame.member("overlay_loss"))
        return;
    const std::optional<EngineFrame> loss = frame.memberFrame("overlay_loss");
    if (!loss) {
        warnDropped(QStringLiteral("generation_backpressure carried a non-map overlay_loss=") + shown(frame, "overlay_loss"),
                    QStringLiteral("overlay loss dropped"));
        return;
    }
    const std::optional<qint64> newCount = truncatedOf(*loss, "new");
    const std::optional<qint64> total = truncatedOf(*loss, "total");
    // Both counts are needed, so one unreadable value drops the pair. With new 2.7 and total 10
    // the store gets 2 and 10.
    if (!newCount || !total) {
        warnDropped(QStringLiteral("generation_backpressure carried an unreadable overlay_loss new=") + shown(*loss, "new")
                        + QStringLiteral(" total=") + shown(*loss, "total"),
                    QStringLiteral("overlay loss dropped"));
        return;
    }
    if (_sinks.mix)
        _sinks.mix->recordOverlayLoss(*newCount, *total);
}

// Builds one report from the event's optional parts and records it once at the end. The state text
// is the one part it cannot do without; a malformed optional part keeps its default in the report
// while the rest is still used.
bool EngineEventRouter::onGenerationBackpressure(const EngineFrame& frame)
{
    // Done before the state is checked, so a loss is still recorded when the rest of the report is
    // dropped.
    recordOverlayLoss(frame);
    const std::optional<QString> state = frame.text("state");
    if (!state) {
        warnDropped(QStringLiteral("generation_backpressure carried a non-string state=") + shown(frame, "state"),
                    QStringLiteral("dropped"));
        return true;
    }
    GenerationBackpressureReport report;
    report.state = *state;
    if (const std::optional<EngineFrame> sheds = frame.memberFrame("sheds")) {
        QHash<QString, bool> flags;
        for (const auto field : sheds->object()) {
            // Flags that are not booleans are left out: {"a": true, "b": 1} keeps just a.
            if (field.value.is_bool())
                flags.insert(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), field.value.get_bool().value());
        }
        // Set for an empty map too, which keeps "no flags" apart from a report without the member.
        report.sheds = std::move(flags);
    } else if (frame.member("sheds")) {
        // Reached when the member exists but is not a map; a missing one gives no warning.
        warnDropped(QStringLiteral("generation_backpressure carried a non-map sheds=") + shown(frame, "sheds"),
                    QStringLiteral("shed flags dropped"));
    }
    if (const std::optional<EngineFrame> fillShed = frame.memberFrame("fill_shed")) {
        report.fillShedReason = fillShed->text("reason");
        report.fillShedActive = fillShed->reader().optionalBool("active");
    }
    report.trigger = frame.text("trigger");
    if (const std::optional<EngineFrame> famine = frame.memberFrame("famine")) {
        report.famineActive = famine->reader().optionalBool("active");
    } else if (frame.member("famine")) {
        warnDropped(QStringLiteral("generation_backpressure carried a non-map famine=") + shown(frame, "famine"),
                    QStringLiteral("famine state dropped"));
    }
    if (const std::optional<EngineFrame> stall = frame.memberFrame("backbone_stall")) {
        report.stallActive = stall->reader().optionalBool("active");
        if (const std::optional<EngineFrame> reasons = stall->memberFrame("reasons")) {
            // Finds the reason with the largest number. Starting at zero means that zero or
            // negative values leave the reason unset, and the strict comparison keeps the first of
            // equals: {"x": 0.5, "y": 2, "z": 2} gives y.
            double largest = 0;
            for (const auto field : reasons->object()) {
                if (!field.value.is_number())
                    continue;
                const double value = field.value.get_double().value();
                if (value > largest) {
                    largest = value;
                    report.stallReason = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
                }
            }
        }
    } else if (frame.member("backbone_stall")) {
        warnDropped(QStringLiteral("generation_backpressure carried a non-map backbone_stall=")
                        + shown(frame, "backbone_stall"),
                    QStringLiteral("main-lane stall dropped"));
    }
    if (_sinks.mix)
        _sinks.mix->recordGenerationBackpressure(report);
    return true;
}
