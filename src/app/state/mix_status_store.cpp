/*
 * Keeps a status snapshot that full answers renew and smaller events amend in between. Pool and
 * activation events carry ids, which are compared with the held ones so that late events of
 * earlier work are dropped. Each update writes its fields first and notifies afterwards, so
 * listeners read a finished state. Changes of the running and playing state are logged by
 * comparing with the old value before it is overwritten. The advisories are computed on request
 * from the held pools and shortfalls, so they need no upkeep.
 */
#include "state/mix_status_store.h"

#include "models/pool/pool_advisories.h"
#include "models/library/pool_change.h"
#include "platform/clock.h"
#include "services/app_log/action_telemetry.h"
#include "utils/app_log.h"
#include "utils/text_form.h"


namespace {

const QString kMixStatusTag = QStringLiteral("mix-status");

}  // namespace

MixStatusStore::MixStatusStore(QObject* parent)
    : MixStatusStore(Clock::system(), parent)
{
}

// The clock is held by reference and must outlive the store.
MixStatusStore::MixStatusStore(Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _clock(clock)
    , _missingPlaylistsTelemetry(QStringLiteral("missing_playlists"), clock)
    , _qualitySupplyTelemetry(QStringLiteral("quality_supply"), clock)
{
}

// Returns a copy, default-constructed for an unknown key. applyPoolChanged relies on this: it
// edits the copy and hands it back to setPool.
PoolCollectionStatus MixStatusStore::poolFor(const QString& collection) const
{
    return _pools.value(collection);
}

// Optional parts of the answer (theme, generation, playback, audio, warm) leave the held value
// alone when absent. The other fields are overwritten even when empty, so a missing mix name or an
// empty shortfall list clears the former one.
void MixStatusStore::applyStatus(MixStatusReply reply)
{
    _statusUnavailable = false;
    _hasStatus = true;
    _mixName = std::move(reply.mixName);
    _compsegCount = reply.compsegCount;
    _totalDownbeats = reply.totalDownbeats;
    if (reply.theme)
        _theme = *std::move(reply.theme);
    _exclusionStages = std::move(reply.exclusionStages);
    _residency = reply.residency;
    for (const auto& [collection, label] : PoolCollectionStatus::kCollections) {
        // A rebuild marked by an earlier pool event is replaced too.
        const PoolCollectionStatus& status = reply.pool(collection);
        setPool(collection, status);
        // The names are held both in the pool and in a field of their own, so the two are set
        // together.
        setPlaylistNames(collection, status.playlistNames);
    }
    // Has to follow the loop, because it reads the pools just stored.
    reportPoolTelemetry();
    if (reply.generation) {
        // Compared before the assignment below, which would hide the change.
        if (reply.generation->mixRunning != _generation.mixRunning)
            logActionTelemetry(QStringLiteral("render mix_running=") + TextForm::of(reply.generation->mixRunning), _clock);
        _generation = *std::move(reply.generation);
    }
    _mixRestore = std::move(reply.mixRestore);
    if (reply.playback) {
        _engineReachable = reply.playback->engineReachable;
        // Goes through the setter so that a change is logged. A playback part without a play state
        // makes the state unknown.
        setIsPlaying(reply.playback->isPlaying);
        _playheadDownbeat = reply.playback->playheadDownbeat;
    }
    if (reply.audio)
        _audio = *std::move(reply.audio);
    if (reply.warm)
        _warmPhase = std::move(reply.warm->warmPhase);
    _qualityShortfalls = std::move(reply.qualityShortfalls);
    QStringList shortfallKeys;
    for (const MixQualityShortfall& shortfall : _qualityShortfalls)
        shortfallKeys.append(shortfall.logKey());
    // An empty list is reported as kNone rather than skipped, so the line also hears that the
    // shortfalls ended.
    _qualitySupplyTelemetry.report(shortfallKeys.isEmpty() ? RenderTelemetryLine::kNone
                                                           : shortfallKeys.join(QStringLiteral(",")));
    notifyChanged();
}

void MixStatusStore::setPool(const QString& collection, PoolCollectionStatus status)
{
    _pools.insert(collection, std::move(status));
}

// Everything but kMain lands in the vocals field, so callers must pass a known collection.
// applyStatus loops over kCollections, and applyPoolChanged checks with isCollection first.
void MixStatusStore::setPlaylistNames(const QString& collection, const std::optional<QStringList>& names)
{
    (collection == PoolCollectionStatus::kMain ? _mainPlaylistNames : _vocalsPlaylistNames) = names;
}

void MixStatusStore::setIsPlaying(std::optional<bool> playing)
{
    // An unknown held state differs from both values, so the first known state is logged. Going
    // from true to unknown logs nothing, and a following true is logged again.
    if (playing && playing != _isPlaying)
        logActionTelemetry(QStringLiteral("render is_playing=") + TextForm::of(*playing), _clock);
    _isPlaying = playing;
}

// Builds one text for all collections: names A and B unresolved under label L give "L:A|B", and a
// second collection follows after a comma.
void MixStatusStore::reportPoolTelemetry()
{
    QStringList parts;
    for (const auto& [collection, label] : PoolCollectionStatus::kCollections) {
        const std::optional<QStringList> unresolved = poolFor(collection).unresolvedPlaylistNames;
        if (unresolved && !unresolved->isEmpty())
            parts.append(label + QStringLiteral(":") + unresolved->join(QStringLiteral("|")));
    }
    _missingPlaylistsTelemetry.report(parts.isEmpty() ? RenderTelemetryLine::kNone : parts.join(QStringLiteral(",")));
}

void MixStatusStore::markStatusUnavailable()
{
    // Held values and _hasStatus stay, so the last good status remains readable. The next
    // applyStatus lifts the mark.
    setAndNotify(_statusUnavailable, true);
}

void MixStatusStore::applyPoolChanged(const PoolChange& change)
{
    const QString collection = change.collection.value_or(QString());
    if (!PoolCollectionStatus::isCollection(collection))
        return;
    const std::optional<QString>& phase = change.phase;
    const std::optional<QStringList>& names = change.playlistNames;
    const std::optional<qint64>& newCount = change.newCount;
    const std::optional<QString>& eventId = change.rebuildId;
    PoolCollectionStatus next = poolFor(collection);
    const std::optional<QString> inFlight = next.rebuildId;
    // Only two known ids can disagree. With "a" in flight, an event for "b" belongs to another
    // rebuild, while an event without an id, or one that comes when no id is held, is taken as
    // matching.
    const bool otherRebuild = inFlight && eventId && *eventId != *inFlight;

    if (phase == QStringLiteral("rebuilding")) {
        if (otherRebuild) {
            AppLog::d(kMixStatusTag, QStringLiteral("pool rebuild ") + *inFlight + QStringLiteral(" for ") + collection
                                + QStringLiteral(" superseded in flight by ") + *eventId
                                + QStringLiteral(" — the block now follows the newer rebuild"));
        }
        // Only the flag and the id change, so names and counts still describe the pool held before
        // the rebuild. An event without an id keeps the known one.
        next.rebuilding = true;
        if (eventId)
            next.rebuildId = eventId;
        setPool(collection, std::move(next));
        notifyChanged();
        return;
    }
    // This check must stay below the "rebuilding" branch. There a different id announces a newer
    // rebuild, while in every other phase it marks a late event that must not alter the one in
    // flight.
    if (otherRebuild) {
        AppLog::d(kMixStatusTag, QStringLiteral("ignoring stale pool_changed for ") + collection + QStringLiteral(" (rebuild_id=")
                            + *eventId + QStringLiteral(", in flight=") + *inFlight + QStringLiteral(")"));
        return;
    }
    if (phase == QStringLiteral("superseded") || phase == QStringLiteral("failed")) {
        // The rebuild ended without a new pool, so names and counts stay. Dropping the id lets the
        // next event match whatever id it carries.
        next.rebuilding = false;
        next.rebuildId.reset();
    } else {
        // "swapped" and "admitted" settle the rebuild; any other phase only updates the counts.
        const bool settled = phase == QStringLiteral("swapped") || phase == QStringLiteral("admitted");
        if (names) {
            next.playlistNames = names;
            setPlaylistNames(collection, names);
        }
        if (newCount)
            next.clipCount = newCount;
        // These counts described the pool before the change and nothing read here replaces them,
        // so they are unknown until the next status.
        next.hiddenExcluded.reset();
        next.instrumentalExcluded.reset();
        if (settled) {
            next.poolLoaded = true;
            next.rebuilding = false;
            next.rebuildId.reset();
        }
    }
    // The edited copy is stored only now, so the early returns above leave the held pool
    // untouched.
    setPool(collection, std::move(next));
    notifyChanged();
}

void MixStatusStore::applyActivationChanged(ActivationProgress next)
{
    const std::optional<QString> heldId = _activation ? _activation->activationId : std::nullopt;
    // Refers into next, so it may be used only before the move below.
    const std::optional<QString>& id = next.activationId;
    // With "a" held, "activating" for "b" takes over, but any other phase for "b" is dropped. If
    // either side has no id, the event is applied.
    if (next.phase != QStringLiteral("activating") && heldId && id && *id != *heldId) {
        AppLog::d(kMixStatusTag, QStringLiteral("ignoring stale activation_changed (activation_id=") + *id
                            + QStringLiteral(", in flight=") + *heldId + QStringLiteral(")"));
        return;
    }
    _activation = std::move(next);
    notifyChanged();
}

void MixStatusStore::applyTransportAck(bool playing)
{
    // An unknown play state equals neither value, so the first acknowledgement is always applied.
    if (_isPlaying == playing)
        return;
    setIsPlaying(playing);
    notifyChanged();
}

void MixStatusStore::reset()
{
    // Cleared so that problems in the next engine's answers are logged again.
    _mixLimitWarnings.reset();
    _hasStatus = false;
    _statusUnavailable = false;
    _mixName.reset();
    _compsegCount = 0;
    _totalDownbeats = 0;
    _theme = MixStatusReply::Theme();
    _exclusionStages = TierExclusionStages();
    _residency = EligibleResidency();
    _mainPlaylistNames.reset();
    _vocalsPlaylistNames.reset();
    _pools.clear();
    // The telemetry line is reset with the pools it described, as the quality line below is with
    // the shortfalls.
    _missingPlaylistsTelemetry.forget();
    _activation.reset();
    _generation = MixStatusReply::Generation();
    _isPlaying.reset();
    _playheadDownbeat = 0;
    _engineReachable = false;
    _audio = MixStatusReply::Audio();
    _warmPhase.reset();
    _qualityShortfalls.clear();
    _qualitySupplyTelemetry.forget();
    notifyChanged();
}

std::optional<QString> MixStatusStore::missingPlaylistAdvisory() const
{
    // Sentences follow the order of kCollections and are joined by a space, so both collections
    // can appear in one advisory.
    QStringList sentences;
    for (const auto& [collection, label] : PoolCollectionStatus::kCollections) {
        if (const std::optional<QString> sentence = PoolAdvisories::missingPlaylists(label, poolFor(collection)))
            sentences.append(*sentence);
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QStringLiteral(" "));
}

std::optional<QString> MixStatusStore::qualitySupplyAdvisory() const
{
    return PoolAdvisories::qualitySupply(_qualityShortfalls);
}

std::optional<QString> MixStatusStore::poolAdvisory() const
{
    std::optional<QString> missing = missingPlaylistAdvisory();
    return missing ? missing : qualitySupplyAdvisory();
}

std::optional<QString> MixStatusStore::activationLabel() const
{
    return _activation ? _activation->label() : std::nullopt;
}
