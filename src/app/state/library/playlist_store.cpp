/*
 * Holds the list of playlists, the selection of the two lanes (main and vocals), cached members
 * and rebuilds still pending, and sends changes over a request link that may be absent. Selections
 * change through `setPlaylists`, but when the engine answers with a rebuild, the new selection
 * waits for a later pool event or status poll. Two counters discard late answers:
 * `_loadGeneration` for full loads and `_laneEpoch` for lane reads and polls. Edits to playlists
 * go through `mutate`, and those that change the set of playlists then reload everything.
 * Coroutines that use the store after an await check a `QPointer` to it first.
 */
#include "state/library/playlist_store.h"

#include "platform/preference_store.h"
#include "platform/scheduled_timer.h"
#include "services/playlists/playlist_requests.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/failure_copy.h"
#include "utils/pool_rebuild_copy.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <QCoroTask>

namespace {

const QString kPlaylistsTag = QStringLiteral("playlists");
const QString kDemoSuffix = QStringLiteral("demo");

// What a request fails with when the store has no link to send it on.
EngineFailure unbound()
{
    // Used as the starting value of a reply, so that a store without a link follows the same
    // failure path as a request that failed.
    return EngineFailure(EngineFailure::Code::replyRouting, QStringLiteral("the playlist store is not bound to the engine link"));
}

QString causeSentence(FailureCause cause)
{
    switch (cause) {
    case FailureCause::busy: return QStringLiteral("The host is busy. Try again in a moment.");
    case FailureCause::notConfirmed: return QStringLiteral("No reply from the host. Check whether it worked before you try again.");
    case FailureCause::disconnected: return QStringLiteral("Not connected to the host.");
    case FailureCause::connecting: return QStringLiteral("Still connecting to the host.");
    case FailureCause::unexplained: return FailureCopy::kTryAgain;
    }
    // Covers a value outside the enum; each named cause returns above.
    return FailureCopy::kTryAgain;
}

struct Lanes {
    QStringList main;
    QStringList vocals;
};

// The playlists of both lanes, main first.
QCoro::Task<EngineResult<Lanes>> readLanes(PlaylistRequests* requests)
{
    // The lanes are read one after the other and the first failure ends the read, so a caller gets
    // both lanes or an error, never one lane alone.
    QCoro::Task<EngineResult<QStringList>> mainLane = requests->getActivePlaylists(PlaylistStore::kMain);
    EngineResult<QStringList> main = co_await std::move(mainLane);
    if (!main.ok())
        co_return main.error();
    QCoro::Task<EngineResult<QStringList>> vocalsLane = requests->getActivePlaylists(PlaylistStore::kVocals);
    EngineResult<QStringList> vocals = co_await std::move(vocalsLane);
    if (!vocals.ok())
        co_return vocals.error();
    co_return Lanes{std::move(main).value(), std::move(vocals).value()};
}

// For log lines only: `absent` stands in for a rebuild whose id is not known.
QString shownId(const std::optional<QString>& id, const QString& absent)
{
    return id.value_or(absent);
}

}  // namespace

// `requests` and `preferences` may be null, and the methods that use them test for that. The timer
// is built on the same clock as the store.
PlaylistStore::PlaylistStore(PlaylistRequests* requests, std::function<bool()> connected, PreferenceStore* preferences,
                             Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _requests(requests)
    , _connected(std::move(connected))
    , _preferences(preferences)
    , _clock(clock)
    , _readmitTimer(std::make_unique<ScheduledTimer>(clock))
{
}

// Defined here, where `ScheduledTimer` is a complete type, as the `unique_ptr` needs to destroy
// it.
PlaylistStore::~PlaylistStore() = default;

// Returns a copy, so a caller can go on using it after the lane's entry is changed or removed.
std::optional<PlaylistStore::PoolRebuild> PlaylistStore::rebuildFor(const QString& lane) const
{
    const auto found = _rebuilds.constFind(lane);
    if (found == _rebuilds.cend())
        return std::nullopt;
    return *found;
}

// Any lane other than `kMain` is taken as vocals; the setters below follow the same rule. They do
// not notify, which is left to the caller once its whole change is in place.
const QStringList& PlaylistStore::selectionOf(const QString& lane) const
{
    return lane == kMain ? _mainSelection : _vocalsSelection;
}

void PlaylistStore::setSelection(const QString& lane, const QStringList& names)
{
    (lane == kMain ? _mainSelection : _vocalsSelection) = names;
}

void PlaylistStore::setLaneCount(const QString& lane, qint64 count)
{
    (lane == kMain ? _mainCount : _vocalsCount) = count;
}

QCoro::Task<> PlaylistStore::loadAll()
{
    QPointer<PlaylistStore> self(this);
    // Each load takes a new number. If another load starts while this one waits, the numbers
    // differ and this one's lanes or failure are dropped, so an older answer cannot overwrite a
    // newer one.
    const qint64 generation = ++_loadGeneration;
    // The loading state shows only until the first successful load; later reloads keep the present
    // content on screen.
    if (!_loaded) {
        _loading = true;
        notifyChanged();
    }
    _error.reset();
    if (!_requests)
        co_return;
    _requests->sendGetPlaylistClipCounts();
    PlaylistRequests* requests = _requests;
    QCoro::Task<EngineResult<PlaylistEntries>> listing = requests->listPlaylistsWithOrigin();
    const EngineResult<PlaylistEntries> entries = co_await std::move(listing);
    if (!self)
        co_return;
    std::optional<EngineFailure> failure;
    if (entries.ok()) {
        QCoro::Task<EngineResult<Lanes>> reading = readLanes(requests);
        const EngineResult<Lanes> lanes = co_await std::move(reading);
        if (!self || self->_loadGeneration != generation)
            co_return;
        // The entries are applied only together with the lanes, so a failure of either read leaves
        // the earlier lists untouched.
        if (lanes.ok()) {
            self->applyHydration(lanes->main, lanes->vocals, *entries);
            co_return;
        }
        failure = lanes.error();
    } else {
        failure = entries.error();
    }
    if (self->_loadGeneration != generation)
        co_return;
    self->_loading = false;
    AppLog::w(kPlaylistsTag, QStringLiteral("playlist load failed"), failure->detail());
    self->_error = FailureCopy::failureReasonFor(*failure, self->connected());
    self->notifyChanged();
}

void PlaylistStore::applyHydration(const QStringList& main, const QStringList& vocals, const PlaylistEntries& playlists)
{
    _playlists.clear();
    _origins.clear();
    for (const PlaylistEntry& entry : playlists) {
        _playlists.append(entry.name);
        if (entry.origin)
            _origins.insert(entry.name, *entry.origin);
    }
    // A lane playing from the demo library keeps its selection, since the host's answer knows
    // nothing of that local choice.
    if (!isDemoSourced(kMain))
        _mainSelection = main;
    if (!isDemoSourced(kVocals))
        _vocalsSelection = vocals;
    _loaded = true;
    _loading = false;
    // Without an explicit choice, equal selections are read as following: main [A] and vocals [A]
    // turn it on, vocals [B] turns it off. A stored or newly made choice is never overruled here.
    if (!_vocalsFollowExplicit)
        _vocalsFollowMain = _mainSelection == _vocalsSelection;
    // The lists were just rebuilt from the host's entries alone, so the demo names and their
    // origin have to be added again.
    if (!_demoPlaylists.isEmpty())
        setDemoPlaylists(QStringList(_demoPlaylists));
    notifyChanged();
}

void PlaylistStore::setDemoPlaylists(const QStringList& names)
{
    const QStringList previous = _demoPlaylists;
    QStringList kept;
    // The previous demo names are taken out before the new ones go on the end, so repeated calls
    // neither pile up names nor leave old ones behind.
    for (const QString& name : std::as_const(_playlists)) {
        if (!previous.contains(name))
            kept.append(name);
    }
    _demoPlaylists = names;
    for (const QString& name : names) {
        if (!kept.contains(name))
            kept.append(name);
    }
    _playlists = kept;
    // Old origins go first and new ones after, so a name in both lists ends up marked as demo.
    for (const QString& name : previous)
        _origins.remove(name);
    for (const QString& name : names)
        _origins.insert(name, QStringLiteral("demo"));
    for (const QString& lane : {kMain, kVocals}) {
        const auto found = _demoSelections.constFind(lane);
        if (found == _demoSelections.cend())
            continue;
        // A lane's demo selection keeps only names that still exist: [x, y] with new names [y, z]
        // becomes [y]. If none is left, the lane gets an empty selection and no longer has a demo
        // entry.
        QStringList remaining;
        for (const QString& name : *found) {
            if (names.contains(name))
                remaining.append(name);
        }
        if (remaining.size() == found->size())
            continue;
        if (remaining.isEmpty())
            _demoSelections.remove(lane);
        else
            _demoSelections.insert(lane, remaining);
        setSelection(lane, remaining);
    }
    notifyChanged();
}

// Takes one of three ways. A selection of demo names alone is applied locally, a mixture is
// refused before anything is sent, and host names go to the engine. An empty selection counts no
// demo names and so goes to the engine too.
QCoro::Task<bool> PlaylistStore::setPlaylists(QStringList selection, QString lane)
{
    qsizetype demoCount = 0;
    for (const QString& name : std::as_const(selection))
        demoCount += isDemoPlaylist(name) ? 1 : 0;
    if (demoCount > 0 && demoCount == selection.size()) {
        _rebuilds.remove(lane);
        _demoSelections.insert(lane, selection);
        setSelection(lane, selection);
        _actionError.reset();
        AppLog::i(kPlaylistsTag, QStringLiteral("demo-library selection for ") + lane + QStringLiteral(": ")
                            + selection.join(QStringLiteral(", ")) + QStringLiteral(" (local — never sent to a host)"));
        notifyChanged();
        co_return true;
    }
    if (demoCount > 0) {
        _actionError = QString();
        notifyChanged();
        co_return false;
    }
    _demoSelections.remove(lane);
    // Read before the await, because a pool event may store a new count while the request is under
    // way, and the difference below must start from the old one.
    const std::optional<qint64> previousCount = lane == kMain ? _mainCount : _vocalsCount;
    const QString what = QStringLiteral("set_playlists(") + lane + QStringLiteral(")");
    QPointer<PlaylistStore> self(this);
    EngineResult<SetPlaylistsReply> reply = unbound();
    if (_requests) {
        QCoro::Task<EngineResult<SetPlaylistsReply>> request = _requests->setPlaylists(selection, lane);
        reply = co_await std::move(request);
    }
    if (!self)
        co_return false;
    if (!reply.ok()) {
        // A refusal is an answer, so the lane is known to be unchanged. Clearing the cause keeps
        // `actionOutcomeUnknown` from reporting doubt.
        if (reply.error().isRefusal()) {
            self->_actionError = FailureCopy::failureReasonFor(reply.error(), self->connected());
            self->_actionErrorCause.reset();  // the engine answered: the outcome is known
            self->_actionNeverSent = false;
        } else {
            self->recordActionFailure(reply.error(), what);
            // The engine may have applied the change even though no usable reply came. The lane is
            // marked as pending without an id until a pool event or a status poll settles it, and
            // the selection shown stays the old one.
            if (self->actionOutcomeUnknown())
                self->beginRebuild(lane, std::nullopt, selection, false);
        }
        self->notifyChanged();
        co_return false;
    }
    // The selection is not adopted yet: it is kept as the rebuild's target, and the lane changes
    // when the pool event brings the names.
    if (reply->startsRebuild()) {
        self->beginRebuild(lane, reply->rebuildId, selection, false);
        self->notifyChanged();
        co_return true;
    }
    self->setSelection(lane, selection);
    const std::optional<qint64> clipCount = reply->clipCount;
    if (reply->readmittedDuringLiveMix) {
        // With 100 clips before and 120 now the line says 20. A missing count or a drop, such as
        // 100 to 95, gives 0.
        const qint64 readmitted = clipCount && previousCount ? *clipCount - *previousCount : 0;
        self->setReadmitLine(readmitted >= 1 ? readmitted : 0);
    }
    if (clipCount)
        self->setLaneCount(lane, *clipCount);
    self->notifyChanged();
    co_return true;
}

QCoro::Task<bool> PlaylistStore::setMainSelection(QStringList selection)
{
    QPointer<PlaylistStore> self(this);
    QCoro::Task<bool> main = setPlaylists(selection, kMain);
    if (!co_await std::move(main) || !self)
        co_return false;
    // Read after main has been accepted, so a change of the setting during the wait counts. A
    // failure on vocals returns false but does not take back the main selection.
    if (!self->_vocalsFollowMain)
        co_return true;
    QCoro::Task<bool> vocals = self->setPlaylists(selection, kVocals);
    co_return co_await std::move(vocals);
}

// Sets both lanes to the same selection whatever the follow setting was, and turns following on
// only after both were accepted.
QCoro::Task<bool> PlaylistStore::setMixSelection(QStringList selection)
{
    QPointer<PlaylistStore> self(this);
    QCoro::Task<bool> main = setPlaylists(selection, kMain);
    if (!co_await std::move(main) || !self)
        co_return false;
    QCoro::Task<bool> vocals = self->setPlaylists(selection, kVocals);
    if (!co_await std::move(vocals) || !self)
        co_return false;
    QCoro::Task<> persist = self->persistVocalsFollow(true);
    co_await std::move(persist);
    if (self)
        self->notifyChanged();
    co_return true;
}

QCoro::Task<bool> PlaylistStore::setVocalsSelection(QStringList selection)
{
    QPointer<PlaylistStore> self(this);
    QCoro::Task<bool> vocals = setPlaylists(selection, kVocals);
    if (!co_await std::move(vocals) || !self)
        co_return false;
    // A selection made for vocals alone ends following, and the explicit choice keeps a later load
    // from inferring it again from equal lanes.
    QCoro::Task<> persist = self->persistVocalsFollow(false);
    co_await std::move(persist);
    co_return true;
}

QCoro::Task<bool> PlaylistStore::setVocalsFollowMain()
{
    QPointer<PlaylistStore> self(this);
    // The selection is passed as a copy, so a change to the main lane during the request does not
    // alter what is sent.
    QCoro::Task<bool> vocals = setPlaylists(QStringList(_mainSelection), kVocals);
    if (!co_await std::move(vocals) || !self)
        co_return false;
    QCoro::Task<> persist = self->persistVocalsFollow(true);
    co_await std::move(persist);
    co_return true;
}

QCoro::Task<> PlaylistStore::restoreSourcePrefs()
{
    if (!_preferences)
        co_return;
    const std::optional<bool> stored = _preferences->getBool(kVocalsFollowKey);
    if (!stored)
        co_return;
    // Marks the stored value as a choice, so `applyHydration` stops inferring it. With nothing
    // stored, inference stays in force.
    _vocalsFollowExplicit = true;
    setAndNotify(_vocalsFollowMain, *stored);
}

QCoro::Task<> PlaylistStore::persistVocalsFollow(bool value)
{
    // Set in memory before the write, so the choice holds for this session even if saving fails.
    // Nothing of the store is touched after the await, so no pointer test is needed there.
    _vocalsFollowMain = value;
    _vocalsFollowExplicit = true;
    if (!_preferences)
        co_return;
    QCoro::Task<PreferenceWriteResult> write = _preferences->setBool(kVocalsFollowKey, value);
    const PreferenceWriteResult result = co_await std::move(write);
    if (!result.ok())
        AppLog::w(QStringLiteral("playlist"),
                  QStringLiteral("could not persist quorbel_vocals_follow_main — the vocals-follows-main choice holds for "
                                 "this session only"),
                  result.error.value_or(QString()));
}

void PlaylistStore::beginRebuild(const QString& lane, std::optional<QString> id, std::optional<QStringList> target, bool quiet)
{
    // Moves the epoch on, so polls and lane reads that began earlier can be told apart as older
    // than this rebuild.
    ++_laneEpoch;
    const bool wasPending = _rebuilds.contains(lane);
    // Updates the lane's entry instead of replacing it: a value not given keeps what was known.
    // Pending r1 with target [A], told again of r1 without names, still has target [A]. A lane
    // with no entry starts from an empty one.
    PoolRebuild rebuild = _rebuilds.value(lane);
    if (id)
        rebuild.id = id;
    if (target)
        rebuild.target = target;
    _rebuilds.insert(lane, rebuild);
    if (!quiet && !wasPending)
        AppLog::d(kPlaylistsTag, QStringLiteral("pool rebuild ") + shownId(id, QStringLiteral("(client-inferred)"))
                            + QStringLiteral(" started for ") + lane);
}

// Applies one pool event to its lane; an event without a known lane is ignored. Branches that set
// names also store the count, and each event that gets past the checks ends in one notification.
void PlaylistStore::applyPoolChanged(const PoolChange& change)
{
    const std::optional<QString>& collection = change.collection;
    if (collection != kMain && collection != kVocals)
        return;
    const QString lane = *collection;
    const std::optional<QString>& rebuildId = change.rebuildId;
    const std::optional<QStringList>& names = change.playlistNames;
    const std::optional<QString>& phase = change.phase;
    const std::optional<PoolRebuild> pending = rebuildFor(lane);
    // An event about another rebuild than the one awaited is dropped: with r2 pending, "swapped"
    // for r1 changes nothing. "rebuilding" for r3 passes, because it announces a newer one. If
    // either id is unknown the event passes too.
    if (pending && pending->id && rebuildId && *pending->id != *rebuildId && phase != QStringLiteral("rebuilding")) {
        AppLog::d(kPlaylistsTag, QStringLiteral("ignoring stale pool_changed for ") + lane + QStringLiteral(" (rebuild_id=") + *rebuildId
                            + QStringLiteral(", in flight=") + *pending->id + QStringLiteral(")"));
        return;
    }
    const auto storeCount = [&] {
        if (change.newCount)
            setLaneCount(lane, *change.newCount);
    };
    if (phase == QStringLiteral("rebuilding")) {
        if (pending && rebuildId && pending->id != rebuildId) {
            AppLog::d(kPlaylistsTag, QStringLiteral("pool rebuild ") + shownId(pending->id, QStringLiteral("(client-inferred)"))
                                + QStringLiteral(" for ") + lane + QStringLiteral(" superseded in flight by ") + *rebuildId
                                + QStringLiteral(" — the lane now waits on the newer rebuild"));
            // The old entry goes first, since `beginRebuild` would otherwise carry its target over
            // to the new rebuild when no names are given.
            _rebuilds.remove(lane);
        }
        beginRebuild(lane, rebuildId, names, false);
    } else if (phase == QStringLiteral("swapped")) {
        if (names)
            setSelection(lane, *names);
        storeCount();
        const std::optional<bool>& owed = change.readmitPending;
        // The event's own flag decides when it has one; the probe is asked only if the flag is
        // absent and a probe was set.
        const bool readmitOwed = owed ? *owed : (_readmitProbe && _readmitProbe());
        // The new names are live, but clips are still to be readmitted, so the lane stays pending
        // until "admitted" arrives. A lane that was not pending is not made so here.
        if (readmitOwed && pending)
            beginRebuild(lane, pending->id, pending->target, true);
        else
            _rebuilds.remove(lane);
    } else if (phase == QStringLiteral("admitted")) {
        if (names)
            setSelection(lane, *names);
        storeCount();
        if (change.readmitAdmitted)
            setReadmitLine(std::max<qint64>(0, *change.readmitAdmitted));
        _rebuilds.remove(lane);
    } else if (phase == QStringLiteral("superseded")) {
        // Ends the wait without touching selection or count, even if the event carries names,
        // because this rebuild never took effect.
        AppLog::d(kPlaylistsTag, QStringLiteral("pool rebuild ") + shownId(rebuildId, QStringLiteral("(unnamed)")) + QStringLiteral(" for ")
                            + lane + QStringLiteral(" was superseded by ")
                            + change.supersededBy.value_or(QStringLiteral("(unnamed)"))
                            + QStringLiteral(" — ending its pending state without adopting what it never applied"));
        _rebuilds.remove(lane);
    } else if (phase == QStringLiteral("failed")) {
        AppLog::w(kPlaylistsTag, QStringLiteral("pool rebuild FAILED for ") + lane, change.message.value_or(QString()));
        _actionError = FailureCopy::kTryAgain;
        _rebuilds.remove(lane);
        // After a failure the lanes are read again from the engine instead of being guessed. The
        // read runs on its own, so the error shows without waiting for it.
        startDetached(reloadActiveLanes(), kPlaylistsTag, QStringLiteral("the re-read of the active lanes"));
    } else {
        // Any other phase only updates names and count and leaves a pending rebuild as it is.
        if (names)
            setSelection(lane, *names);
        storeCount();
    }
    notifyChanged();
}

// Brings the lanes in line with a status poll, for when pool events did not arrive. `epoch` is
// compared with the present lane epoch, so it should be the value from when the poll was sent;
// without one the poll is never taken as outdated.
void PlaylistStore::reconcileFromServer(std::optional<qint64> epoch, std::optional<QStringList> mainNames,
                                        std::optional<QString> mainRebuildId, bool mainRebuilding,
                                        std::optional<QStringList> vocalsNames, std::optional<QString> vocalsRebuildId,
                                        bool vocalsRebuilding)
{
    // Worked out once before the loop, because `beginRebuild` moves the epoch and would otherwise
    // make the second lane look outdated.
    const bool stale = epoch && *epoch != _laneEpoch;
    struct LaneStatus {
        QString lane;
        std::optional<QStringList> names;
        std::optional<QString> rebuildId;
        bool rebuilding;
    };
    const LaneStatus lanes[] = {{kMain, std::move(mainNames), std::move(mainRebuildId), mainRebuilding},
                                {kVocals, std::move(vocalsNames), std::move(vocalsRebuildId), vocalsRebuilding}};
    bool changed = false;
    for (const LaneStatus& status : lanes) {
        const auto pending = _rebuilds.find(status.lane);
        if (status.rebuilding) {
            if (pending != _rebuilds.end()) {
                // A rebuild begun without an id learns it here, so later events for other rebuilds
                // can be recognized. This alone causes no notification.
                if (!pending->id)
                    pending->id = status.rebuildId;
            } else {
                beginRebuild(status.lane, status.rebuildId, std::nullopt, false);
                changed = true;
            }
        } else if (pending != _rebuilds.end()) {
            // A status that names the pending rebuild itself does not end it, even when it no
            // longer reports rebuilding. Both this case and the outdated one also skip the names
            // below.
            if (status.rebuildId && pending->id == status.rebuildId)
                continue;
            if (stale) {
                AppLog::d(kPlaylistsTag, QStringLiteral("ignoring a get_mix_status poll for ") + status.lane
                                    + QStringLiteral(" that predates the in-flight rebuild (")
                                    + shownId(pending->id, QStringLiteral("client-inferred")) + QStringLiteral(")"));
                continue;
            }
            _rebuilds.erase(pending);
            changed = true;
        }
        if (status.names && !isDemoSourced(status.lane) && *status.names != selectionOf(status.lane)) {
            setSelection(status.lane, *status.names);
            changed = true;
        }
    }
    // Without this test each poll would notify listeners even when nothing differs.
    if (!changed)
        return;
    AppLog::d(kPlaylistsTag, QStringLiteral("reconciled the active lanes from get_mix_status (the reply channel was behind)"));
    notifyChanged();
}

std::optional<QString> PlaylistStore::rebuildLabelFor(const QString& lane) const
{
    const std::optional<PoolRebuild> rebuild = rebuildFor(lane);
    if (!rebuild)
        return std::nullopt;
    return PoolRebuildCopy::poolRebuildLabel(lane, rebuild->target);
}

void PlaylistStore::setClipCounts(QMap<QString, qint64> counts)
{
    _clipCounts = std::move(counts);
    notifyChanged();
}

std::optional<qint64> PlaylistStore::selectionClipCount(const QStringList& selection) const
{
    // An empty selection or a single unknown count gives no total, not a partial one. Counts 10
    // and 5 give 15; 10 and an unknown give none. A clip in two playlists counts twice.
    if (selection.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QString& name : selection) {
        const auto count = _clipCounts.constFind(name);
        if (count == _clipCounts.cend())
            return std::nullopt;
        total += *count;
    }
    return total;
}

// Answers from the cache when it can. A failed read is not cached, so the next call asks again,
// and none means failure while an empty list is a valid answer.
QCoro::Task<std::optional<QStringList>> PlaylistStore::loadMembers(QString name)
{
    if (const auto cached = _memberCache.constFind(name); cached != _memberCache.cend())
        co_return *cached;
    QPointer<PlaylistStore> self(this);
    EngineResult<QStringList> ids = unbound();
    if (_requests) {
        QCoro::Task<EngineResult<QStringList>> request = _requests->getPlaylistClipIds(name);
        ids = co_await std::move(request);
    }
    if (!self)
        co_return std::nullopt;
    if (!ids.ok()) {
        self->recordActionFailure(ids.error(), QStringLiteral("get_playlist_clip_ids(\"") + name + QStringLiteral("\")"));
        self->notifyChanged();
        co_return std::nullopt;
    }
    self->_memberCache.insert(name, *ids);
    self->notifyChanged();
    co_return *ids;
}

void PlaylistStore::invalidateMembers(const QString& name)
{
    // Notifies only if something was cached, so repeated calls for the same name stay quiet.
    if (_memberCache.remove(name) > 0)
        notifyChanged();
}

QCoro::Task<> PlaylistStore::reloadActiveLanes()
{
    QPointer<PlaylistStore> self(this);
    // Takes a new epoch and checks it after the read. A rebuild or another re-read begun in
    // between changes it, and this answer, which may predate that, is dropped.
    const qint64 epoch = ++_laneEpoch;
    if (!_requests)
        co_return;
    QCoro::Task<EngineResult<Lanes>> reading = readLanes(_requests);
    const EngineResult<Lanes> lanes = co_await std::move(reading);
    if (!self || self->_laneEpoch != epoch)
        co_return;
    if (!lanes.ok()) {
        AppLog::w(kPlaylistsTag, QStringLiteral("re-read of the active lanes failed"), lanes.error().detail());
        co_return;
    }
    self->_mainSelection = lanes->main;
    self->_vocalsSelection = lanes->vocals;
    // A fresh read of both lanes settles every pending rebuild, so all entries go together with
    // the old selections.
    self->_rebuilds.clear();
    self->notifyChanged();
}

bool PlaylistStore::isMutable(const QString& name) const
{
    // A playlist whose origin is unknown counts as not editable, as do those of origin "operator"
    // or "demo"; any other origin allows edits.
    const auto origin = _origins.constFind(name);
    return origin != _origins.cend() && *origin != QStringLiteral("operator") && *origin != QStringLiteral("demo");
}

// Either sign is enough: the local demo list, or an origin of "demo" reported with the entries.
bool PlaylistStore::isDemoPlaylist(const QString& name) const
{
    return _demoPlaylists.contains(name) || _origins.value(name) == QStringLiteral("demo");
}

QString PlaylistStore::displayName(const QString& name) const
{
    return isDemoPlaylist(name) ? name + QStringLiteral(" · ") + kDemoSuffix : name;
}

// True when the engine may have acted although no answer came, for example after notConfirmed, or
// after a disconnect once the request was out.
bool PlaylistStore::actionOutcomeUnknown() const
{
    // A request that never left (no socket) is a known failure, like a busy or held one.
    return _actionErrorCause && *_actionErrorCause != FailureCause::busy && *_actionErrorCause != FailureCause::connecting
           && !_actionNeverSent;
}

void PlaylistStore::clearActionError()
{
    // The three fields go together, since `actionOutcomeUnknown` reads the last two and would
    // otherwise still report on the dismissed error.
    _actionError.reset();
    _actionErrorCause.reset();
    _actionNeverSent = false;
}

// Stops the timer and blocks Qt signals, so requests that finish later may still change fields but
// emit nothing to listeners.
void PlaylistStore::dispose()
{
    _disposed = true;
    _readmitTimer->stop();
    _rebuilds.clear();
    blockSignals(true);
}

void PlaylistStore::recordActionFailure(const EngineFailure& failure, const QString& what)
{
    AppLog::w(kPlaylistsTag, what + QStringLiteral(" failed"), failure.detail());
    // A request that never left and a link lost while waiting can both show as disconnected. The
    // flag tells them apart, as only the second leaves the outcome open.
    _actionNeverSent = failure.code() == EngineFailure::Code::notConnected;
    const FailureCause cause = _actionNeverSent ? FailureCause::disconnected : failure.cause(connected());
    _actionErrorCause = cause;
    _actionError = causeSentence(cause);
}

// Shows the count for `kReadmitLineMs` and then clears it. Setting it does not notify; the callers
// do that after their other changes, and the timer notifies on clearing.
void PlaylistStore::setReadmitLine(qint64 count)
{
    _readmitLine = count;
    _readmitTimer->start(kReadmitLineMs, [this] {
        _readmitLine.reset();
        notifyChanged();
    });
}

// True only when there is a link and it reports the request as sent; the counts are not awaited
// here.
bool PlaylistStore::requestClipCounts()
{
    return _requests && _requests->sendGetPlaylistClipCounts();
}

// Runs one edit request. Both error fields are cleared first, so after a false result they belong
// to this request. On success nothing is changed or notified here, and the caller updates its own
// state.
QCoro::Task<bool> PlaylistStore::mutate(Request request)
{
    QPointer<PlaylistStore> self(this);
    _error.reset();
    _editFailure.reset();
    EngineResult<void> done = unbound();
    if (_requests) {
        QCoro::Task<EngineResult<void>> sending = request(*_requests);
        done = co_await std::move(sending);
    }
    if (!self)
        co_return false;
    if (done.ok())
        co_return true;
    // A refusal is an ordinary answer and is not logged as a failure, though its reason still
    // reaches `_error`.
    if (!done.error().isRefusal())
        AppLog::w(kPlaylistsTag, QStringLiteral("playlist mutation failed"), done.error().detail());
    self->_error = FailureCopy::failureReasonFor(done.error(), self->connected());
    self->_editFailure = done.error();
    self->notifyChanged();
    co_return false;
}

// For edits that change which playlists exist: the request, then the cache, then a full reload.
// Nothing is dropped or reloaded if the request fails.
QCoro::Task<bool> PlaylistStore::mutateThenReload(Request request, QStringList touched)
{
    QPointer<PlaylistStore> self(this);
    QCoro::Task<bool> sending = mutate(std::move(request));
    if (!co_await std::move(sending) || !self)
        co_return false;
    // Members cached under a name that was created, renamed or deleted belong to another playlist now.
    for (const QString& name : std::as_const(touched))
        self->invalidateMembers(name);
    QCoro::Task<> reload = self->loadAll();
    co_await std::move(reload);
    // The edit itself succeeded, so an error from the reload is cleared and is not mistaken for a
    // failed edit. The result is true for the same reason.
    if (self)
        self->_error.reset();
    co_return true;
}

QCoro::Task<bool> PlaylistStore::createPlaylist(QString name)
{
    return mutateThenReload([name](PlaylistRequests& requests) { return requests.createPlaylist(name); }, {name});
}

QCoro::Task<bool> PlaylistStore::renamePlaylist(QString name, QString newName)
{
    // Both names are dropped from the cache: the old one no longer exists, and the new one may
    // hold members of an earlier playlist so called.
    return mutateThenReload([name, newName](PlaylistRequests& requests) { return requests.renamePlaylist(name, newName); },
                            {name, newName});
}

QCoro::Task<bool> PlaylistStore::deletePlaylist(QString name)
{
    return mutateThenReload([name](PlaylistRequests& requests) { return requests.deletePlaylist(name); }, {name});
}

// Like the three edits after it, this changes only a playlist's content, so no reload follows. The
// cached members are left alone here, and the caller has to call `invalidateMembers` on success.
QCoro::Task<bool> PlaylistStore::reorderPlaylist(QString name, QStringList clipIds)
{
    return mutate([name, clipIds](PlaylistRequests& requests) { return requests.reorderPlaylist(name, clipIds); });
}

QCoro::Task<bool> PlaylistStore::updatePlaylistClips(QString name, QStringList clipIds)
{
    return mutate([name, clipIds](PlaylistRequests& requests) { return requests.updatePlaylist(name, clipIds); });
}

QCoro::Task<bool> PlaylistStore::addClipToPlaylist(QString name, QString clipId)
{
    return mutate([name, clipId](PlaylistRequests& requests) { return requests.addClipToPlaylist(name, clipId); });
}

QCoro::Task<bool> PlaylistStore::removeClipFromPlaylist(QString name, QString clipId)
{
    return mutate([name, clipId](PlaylistRequests& requests) { return requests.removeClipFromPlaylist(name, clipId); });
}

QCoro::Task<bool> PlaylistStore::createSnapshotPlaylist(QString name, QStringList clipIds)
{
    // A new playlist appears with its songs already in it, so this takes the reload path, unlike
    // the other edits that send clip ids.
    return mutateThenReload([name, clipIds](PlaylistRequests& requests) { return requests.createPlaylistSnapshot(name, clipIds); },
                            {name});
}
