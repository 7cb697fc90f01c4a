/*
 * Keeps the request page's four song lists in step with the engine through whole-page loads and
 * single toggles. A successful load replaces and sorts all four lists and, while a pool is not
 * loaded, arms a timer for another load. A toggle moves its song first, then sends the request,
 * and undoes the move when the engine refuses. The two can overlap while one is suspended, so a
 * generation counter tells a toggle whether the lists were replaced while it waited. The
 * coroutines hold a QPointer to the store and test it after a suspension before touching members.
 */
#include "state/request_store.h"

#include "generated/product_copy.h"
#include "platform/clock.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/signal_once.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <vector>
#include <exception>

namespace {

const QString kRequestsTag = QStringLiteral("requests");
const QString kMain = QStringLiteral("main");

// In `ClipItem::byDisplayTitle` order, each song's keys worked out once: a
// library of tens of thousands of songs sorts without folding a title per
// comparison.
void sortSongs(QList<ClipItem>& songs)
{
    // The two sort keys of a song and its place in the unsorted list, so that sorting moves these
    // small records and not the songs.
    struct Keyed {
        QString sortKey;
        QString idKey;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(songs.size()));
    for (qsizetype at = 0; at < songs.size(); ++at)
        keyed.push_back(Keyed{songs[at].sortKey(), songs[at].clipId().toLower(), at});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        const int byKey = QString::compare(a.sortKey, b.sortKey, Qt::CaseSensitive);
        // Equal titles fall back to the lower-cased id: (b, 2), (a, 9), (a, 3) becomes (a, 3), (a,
        // 9), (b, 2).
        return byKey != 0 ? byKey < 0 : QString::compare(a.idKey, b.idKey, Qt::CaseSensitive) < 0;
    });
    QList<ClipItem> sorted;
    sorted.reserve(songs.size());
    // Each index occurs once in keyed, so no song is moved from twice.
    for (const Keyed& entry : keyed)
        sorted.append(std::move(songs[entry.at]));
    songs = std::move(sorted);
}

qsizetype indexOfClip(const QList<ClipItem>& songs, const QString& clipId)
{
    for (qsizetype at = 0; at < songs.size(); ++at) {
        if (songs[at].clipId() == clipId)
            return at;
    }
    return -1;
}

}  // namespace

RequestStore::RequestStore(Requests requests, ConnectedProbe connected, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _requests(std::move(requests))
    , _connected(std::move(connected))
    , _clock(clock)
{
}

// The timer's callback captures this, so it must not outlive the store.
RequestStore::~RequestStore() { cancelPoolReread(); }

QString RequestStore::eventKey(const QString& lane, const QString& clipId) { return lane + QStringLiteral(":") + clipId; }

QCoro::Task<> RequestStore::loadAll()
{
    // Cleared at the start and not at the end, so a change reported during the load can mark the
    // lists stale again.
    _stale = false;
    // Run numbers tell a caller which load to wait for. With 3 started and 2 ended, a new caller
    // queues a reload but waits only for run 3; the reload becomes run 4. With 3 started and 3
    // ended, the caller starts run 4 itself and waits for that.
    qint64 run = _startedRuns;
    if (_endedRuns == _startedRuns) {
        run = ++_startedRuns;
        startDetached(runLoadAll(run), kRequestsTag, QStringLiteral("request page load"));
    } else {
        _reloadQueued = true;
    }
    QPointer<RequestStore> self(this);
    // Tested before the first wait, because a load that finishes without suspending has already
    // sent its signal. Tested again after each signal, because the signal may belong to an earlier
    // run.
    while (self && self->_endedRuns < run) {
        // A named awaiter: GCC 12 mishandles a temporary one kept across the suspension.
        SignalOnce ended(self.data(), &RequestStore::loadEnded);
        co_await ended;
    }
}

QCoro::Task<> RequestStore::runLoadAll(qint64 run)
{
    QPointer<RequestStore> self(this);
    std::exception_ptr unexpected;
    try {
        co_await loadAllOnce();
    } catch (...) {
        // Kept until the run has been marked as ended; otherwise an exception would leave later
        // calls waiting on a run that never ends.
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    // Must precede the reload below: loadAll starts a new run only when the two counters are
    // equal, and would otherwise just queue itself again.
    _endedRuns = run;
    if (_reloadQueued) {
        _reloadQueued = false;
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
    }
    emit loadEnded(run);
    if (unexpected)
        std::rethrow_exception(unexpected);
}

QCoro::Task<> RequestStore::loadAllOnce()
{
    QPointer<RequestStore> self(this);
    // Only loads before the first success show as loading; a later refresh leaves the flag alone
    // and the old lists in view.
    if (!_hasLoaded) {
        _isLoading = true;
        notifyChanged();
    }
    _loadError.reset();
    std::exception_ptr failure;
    try {
        // The copy lives in the coroutine frame, so the function and its captures survive if the
        // store is destroyed during the wait.
        const auto loadPage = _requests.loadPage;
        RequestPageState page = co_await loadPage();
        if (!self)
            co_return;
        replaceLists(std::move(page.main.available), std::move(page.main.requested), std::move(page.vocals.available),
                     std::move(page.vocals.requested));
        _mainPoolLoaded = page.main.poolLoaded;
        _vocalsPoolLoaded = page.vocals.poolLoaded;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _isLoading = false;
        AppLog::w(kRequestsTag, QStringLiteral("request page load failed"), exceptionText(failure));
        QString sentence;
        if (FailureCopy::causeOf(failure, true) == FailureCause::notConfirmed)
            sentence = _hasLoaded ? QStringLiteral("Couldn't refresh your requests.") : QStringLiteral("Couldn't load your requests.");
        else
            sentence = FailureCopy::userMessageFor(failure, QStringLiteral("load your requests"), _connected && _connected());
        (_hasLoaded ? _transientError : _loadError) = sentence;
        // A failure leaves the lists as they were. It counts as a load error only while nothing
        // has ever loaded; after that it is a transient one beside the old lists.
        notifyChanged();
        co_return;
    }
    sortSongs(_mainAvailable);
    sortSongs(_mainRequested);
    sortSongs(_vocalsAvailable);
    sortSongs(_vocalsRequested);
    _hasLoaded = true;
    _isLoading = false;
    _transientError.reset();
    schedulePoolRereadIfNeeded();
    notifyChanged();
}

void RequestStore::replaceLists(QList<ClipItem> mainAvailable, QList<ClipItem> mainRequested,
                                QList<ClipItem> vocalsAvailable, QList<ClipItem> vocalsRequested)
{
    _mainAvailable = std::move(mainAvailable);
    _mainRequested = std::move(mainRequested);
    _vocalsAvailable = std::move(vocalsAvailable);
    _vocalsRequested = std::move(vocalsRequested);
    // Lets a toggle that is still waiting see that the lists it changed are gone.
    ++_listsGeneration;
}

QCoro::Task<> RequestStore::toggleRequest(QString clipId, QString lane)
{
    QPointer<RequestStore> self(this);
    const bool mainLane = lane == kMain;
    // The lane's pair of lists, looked up afresh after each suspension.
    const auto lists = [this, mainLane](bool requested) -> QList<ClipItem>& {
        if (mainLane)
            return requested ? _mainRequested : _mainAvailable;
        return requested ? _vocalsRequested : _vocalsAvailable;
    };
    // Membership decides the direction: a song found in the available list is requested, and one
    // found only in the requested list is withdrawn.
    const bool adding = indexOfClip(lists(false), clipId) >= 0;
    if (!adding && indexOfClip(lists(true), clipId) < 0)
        co_return;

    QList<ClipItem>& from = lists(!adding);
    ClipItem song = from.takeAt(indexOfClip(from, clipId));
    const QString label = song.proseLabel();
    lists(adding).append(std::move(song));
    sortSongs(lists(adding));
    // Read after the toggle's own move and before the wait. If it is 4 here and a load makes it 5
    // meanwhile, a refused toggle leaves the lists alone.
    const quint64 generation = _listsGeneration;
    notifyChanged();

    const char* action = adding ? "add_request" : "remove_request";
    std::exception_ptr failure;
    try {
        const auto send = adding ? _requests.add : _requests.remove;
        co_await send(clipId, lane);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (adding)
            emit songRequested();
        co_return;
    }
    // The engine may or may not have acted, so the song is not moved back; the reload fetches the
    // lists that settle it.
    if (FailureCopy::causeOf(failure, true) == FailureCause::notConfirmed) {
        _transientError = ProductCopy::requestNotConfirmed(label);
        notifyChanged();
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request reload after an unconfirmed toggle"));
        co_return;
    }
    // A load that ran meanwhile holds the engine's own lists; those stand.
    if (generation == _listsGeneration) {
        QList<ClipItem>& moved = lists(adding);
        // Another toggle of the same song may have moved it back already without changing the
        // generation; then there is nothing to undo.
        if (const qsizetype at = indexOfClip(moved, clipId); at >= 0) {
            lists(!adding).append(moved.takeAt(at));
            sortSongs(lists(!adding));
        }
    }
    AppLog::w(kRequestsTag, QString::fromLatin1(action) + QStringLiteral(" failed"), clipId + QStringLiteral(": ") + exceptionText(failure));
    const QString what = adding ? ProductCopy::requestActionAdd(label) : ProductCopy::requestActionRemove(label);
    _transientError = FailureCopy::userMessageFor(failure, what, _connected && _connected());
    notifyChanged();
}

void RequestStore::schedulePoolRereadIfNeeded()
{
    // Each successful load comes through here, so dropping the old timer keeps at most one re-read
    // pending.
    cancelPoolReread();
    if (_mainPoolLoaded && _vocalsPoolLoaded) {
        _poolRereads = 0;
        return;
    }
    // Every load that finds a pool missing uses up one try, whatever started it. The 20 tries at 3
    // seconds each give about a minute of waiting plus the loads themselves, and the count returns
    // to zero only when both pools are loaded.
    if (_poolRereads < kMaxPoolRereads) {
        ++_poolRereads;
        _poolRereadTimer = _clock.schedule(kPoolRereadMs * 1000, [this] {
            // Zero means no timer is pending, so a later cancel does not pass on the id of one
            // that has already fired.
            _poolRereadTimer = 0;
            if (!_disposed)
                startDetached(loadAll(), kRequestsTag, QStringLiteral("request pool re-read"));
        });
        return;
    }
    AppLog::w(kRequestsTag, QStringLiteral("a backend pool is still not loaded after ") + QString::number(_poolRereads)
                        + QStringLiteral(" re-reads — leaving the column marked loading rather than claiming it is empty"));
}

void RequestStore::cancelPoolReread()
{
    if (_poolRereadTimer != 0)
        _clock.cancel(_poolRereadTimer);
    _poolRereadTimer = 0;
}

void RequestStore::ensureFreshOnOpen()
{
    if (!_isLoading)
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page load"));
}

void RequestStore::recordFulfilledEvent(const QString& lane, const QString& clipId, std::optional<double>)
{
    _fulfilledEvents.insert(eventKey(lane, clipId), RequestFulfilledEvent{});
    notifyChanged();
}

void RequestStore::onRequestStateChanged()
{
    if (!_hasLoaded)
        return;
    if (_surfaces > 0)
        startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
    else
        _stale = true;
}

void RequestStore::attachSurface()
{
    ++_surfaces;
    if (!_stale)
        return;
    // Queued, so the load starts from the event loop and not inside the caller's attach. The flag
    // is tested again there because loadAll clears it: two surfaces attached in one go start one
    // load.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (_stale)
                startDetached(loadAll(), kRequestsTag, QStringLiteral("request page reload"));
        },
        Qt::QueuedConnection);
}

// Held at zero, so a surplus detach cannot make the next attached surface count as none.
void RequestStore::detachSurface() { _surfaces = std::max(0, _surfaces - 1); }

void RequestStore::clearTransientError()
{
    // Without an error to clear, nobody is notified.
    if (!_transientError)
        return;
    _transientError.reset();
    notifyChanged();
}

void RequestStore::dispose()
{
    _disposed = true;
    cancelPoolReread();
    blockSignals(true);
}
