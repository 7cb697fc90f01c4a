/*
 * Holds the current clip query with its rows and runs each request through fetchPage, which sorts
 * the answer into rows, warming or failure. Every request takes a new generation number, and an
 * answer whose number is no longer current is dropped, so overlapping requests can't mix their
 * results. Two timers start requests by themselves: one re-asks while the engine warms up, the
 * other re-queries after a catalogue change. The request flags and the identity of the applied
 * query tell setQuery, loadMore and the catalogue refresh when to skip or wait.
 */
#include "state/library/query_library_store.h"

#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QPointer>

#include <algorithm>
#include <QCoroTask>

namespace {

const QString kQueryLibraryTag = QStringLiteral("query-library");

bool containsIgnoringCase(const QStringList& ids, const QString& id)
{
    return ids.contains(id, Qt::CaseInsensitive);
}

}  // namespace

QueryLibraryStore::QueryLibraryStore(Fetch fetch, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _fetch(std::move(fetch))
    , _warmingTimer(clock)
    , _catalogTimer(clock)
{
}

QueryLibraryStore::~QueryLibraryStore() = default;

std::optional<qint64> QueryLibraryStore::excludedByExcludeList() const
{
    return _diagnostics ? _diagnostics->excludedByExcludeList : std::nullopt;
}

// An in-place re-query covers what is on screen: 250 rows ask for 250, while 0 or 40 rows still
// ask for 100.
qint64 QueryLibraryStore::windowLimit() const
{
    return std::max<qint64>(_rows.size(), kPageSize);
}

// A request that ends after dispose still writes its fields, but this check keeps it silent.
void QueryLibraryStore::notify()
{
    if (!_disposed)
        notifyChanged();
}

QCoro::Task<> QueryLibraryStore::setQuery(ClipQuery query)
{
    const QString identity = query.identityJson();
    const bool sameIdentity = _query && _queryIdentity == identity;
    const bool failed = _errorCode.has_value();
    // The same query is skipped only while it is loading or already applied. After a failure it
    // goes through, so setting it again works as a retry.
    if (sameIdentity && !failed && (requestInFlight() || _appliedIdentity == identity))
        co_return;

    if (!sameIdentity && _query && !failed && !_rows.isEmpty()) {
        const QStringList& nextExcluded = query.scope().excludeClipIds();
        // Puts the new exclusion list into a copy of the current query. If the identities then
        // match, the exclusions are the only difference, and the rows can stay on screen instead
        // of being loaded as a new list. A shortened exclusion list takes this path too, with
        // nothing newly excluded.
        const ClipQuery widened = _query->copyWith({.scope = _query->scope().withExcludedClipIds(nextExcluded)});
        if (widened.identityJson() == identity) {
            const QStringList& before = _query->scope().excludeClipIds();
            QStringList newlyExcluded;
            for (const QString& id : nextExcluded) {
                if (!containsIgnoringCase(before, id))
                    newlyExcluded.append(id);
            }
            QueryPtr next = std::make_shared<const ClipQuery>(std::move(query));
            co_await refreshWindowInPlace(std::move(next), newlyExcluded);
            co_return;
        }
    }

    _query = std::make_shared<const ClipQuery>(std::move(query));
    _queryIdentity = identity;
    co_await fetchPage(_query, 0, kPageSize, false, false);
}

QCoro::Task<> QueryLibraryStore::refresh()
{
    // Asks for one page only, and applyRows replaces the rows at offset 0, so a list of 250
    // shrinks to the first 100; refreshInPlace asks for all 250.
    if (_query)
        co_await fetchPage(_query, 0, kPageSize, false, false);
}

QCoro::Task<> QueryLibraryStore::refreshInPlace()
{
    if (_query)
        co_await fetchPage(_query, 0, windowLimit(), true, false);
}

QCoro::Task<> QueryLibraryStore::loadMore()
{
    // The row count doubles as the next offset. With 230 matches and 100 rows held, the calls ask
    // from offset 100, then from 200, and stop at 230.
    if (!_query || _warming || _rows.size() >= _totalMatched || requestInFlight())
        co_return;
    co_await fetchPage(_query, _rows.size(), kPageSize, false, false);
}

void QueryLibraryStore::moveRow(int from, int to)
{
    if (from < 0 || from >= _rows.size())
        return;
    // A target past the end means the last place: in a list of 3, moving row 0 to 9 puts it at
    // index 2. A bad source index is ignored instead.
    to = std::clamp(to, 0, int(_rows.size()) - 1);
    if (from == to)
        return;
    _rows.move(from, to);
    notify();
}

void QueryLibraryStore::removeRow(const QString& clipId)
{
    const qsizetype removed =
        _rows.removeIf([&clipId](const QueryRowPtr& row) { return row->clipId.compare(clipId, Qt::CaseInsensitive) == 0; });
    if (removed == 0)
        return;
    _totalMatched = std::max<qint64>(_totalMatched - 1, 0);
    notify();
}

void QueryLibraryStore::markCatalogChanged()
{
    // While the timer runs, further calls neither restart nor postpone it, so a burst of changes
    // gives one re-query 4 s after the first.
    if (_disposed || !_query || _catalogTimer.isActive())
        return;
    _catalogTimer.start(kCatalogChangeDelayMs, [this] { runCatalogRefresh(); });
}

void QueryLibraryStore::dispose()
{
    // Set before anything else, since the timer callbacks and notify() test it.
    _disposed = true;
    _catalogTimer.stop();
    resetWarming();
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

QCoro::Task<> QueryLibraryStore::refreshWindowInPlace(QueryPtr query, QStringList newlyExcluded)
{
    _query = query;
    _queryIdentity = query->identityJson();
    // Taken before the rows are dropped, so the re-query fills the gaps: with 250 rows and 3 newly
    // excluded, 247 stay on screen and 250 are asked for.
    const qint64 limit = windowLimit();
    if (!newlyExcluded.isEmpty()) {
        const qsizetype dropped = _rows.removeIf(
            [&newlyExcluded](const QueryRowPtr& row) { return containsIgnoringCase(newlyExcluded, row->clipId); });
        if (dropped > 0)
            _totalMatched = std::max<qint64>(_totalMatched - dropped, 0);
    }
    // The dropped rows show with the notification that starts the re-query.
    co_await fetchPage(std::move(query), 0, limit, true, false);
}

QCoro::Task<> QueryLibraryStore::fetchPage(QueryPtr query, qint64 offset, qint64 limit, bool inPlace, bool warmingRetry)
{
    // The store can be destroyed while the request is awaited, so after each co_await members are
    // reached only once `self` has been checked.
    QPointer<QueryLibraryStore> self(this);
    const quint64 generation = ++_generation;
    _warmingTimer.stop();
    // A warming retry keeps its attempt count so that the delays go on growing; any other request
    // starts the count afresh.
    if (!warmingRetry) {
        _warmingAttempts = 0;
        _warmingStalled = false;
    }
    // The flags are set before the first co_await, so requestInFlight() already holds when the
    // call returns to its caller. In-place requests use a flag of their own, which lets the
    // surface keep showing the rows without a loading state.
    if (inPlace) {
        _loading = false;
        _loadingMore = false;
        _refreshingInPlace = true;
        _errorCode.reset();
        _errorText.reset();
    } else if (offset == 0) {
        _loading = true;
        _refreshingInPlace = false;
        _errorCode.reset();
        _errorText.reset();
    } else {
        _loadingMore = true;
    }
    notify();

    // The page goes into a copy, so the shared query stays free of it for the next request.
    ClipQuery paged = query->copyWith({.page = QueryPage(limit, offset)});
    // Stands as the answer when no fetch function was given, which sends the call down the failure
    // path.
    EngineResult<QueryClipsAnswer> answer = EngineFailure::notConnected();
    if (_fetch) {
        QCoro::Task<EngineResult<QueryClipsAnswer>> request = _fetch(std::move(paged));
        answer = co_await std::move(request);
    }
    // If request 5 is overtaken by request 6, its answer finds the counter at 6 and leaves without
    // touching the flags, which now belong to request 6.
    if (!self || generation != self->_generation)
        co_return;
    if (!answer.ok()) {
        self->recordFailure(answer.error());
    } else if (answer->kind == QueryClipsAnswer::Kind::warming) {
        self->applyWarming(*answer);
    } else {
        self->resetWarming();
        co_await self->applyRows(std::move(answer).value(), offset, std::move(query));
    }
    // Applying the answer notifies listeners and may await another request, so the store is
    // checked again before a catalogue refresh that had to wait is started.
    if (self)
        self->runDeferredCatalogRefresh();
}

QCoro::Task<> QueryLibraryStore::applyRows(QueryClipsAnswer answer, qint64 offset, QueryPtr query)
{
    const std::optional<QString>& nextGeneration = answer.storeGeneration;
    // Appending a page of a new store generation to rows of the old one could repeat or miss
    // songs. A page at offset 200 is therefore discarded and rows 0 to 300 are asked again in
    // place; at offset 0 this test can't hold, so the re-ask doesn't repeat itself.
    if (offset > 0 && _storeGeneration && nextGeneration && *_storeGeneration != *nextGeneration) {
        AppLog::i(kQueryLibraryTag, QStringLiteral("store_generation changed mid-page (") + *_storeGeneration
                            + QStringLiteral(" \u2192 ") + *nextGeneration
                            + QStringLiteral(") \u2014 re-asking the covered range"));
        _loadingMore = false;
        co_await fetchPage(std::move(query), 0, offset + kPageSize, true, false);
        co_return;
    }

    if (answer.dropped > 0)
        AppLog::w(kQueryLibraryTag, QString::number(answer.dropped)
                            + QStringLiteral(" row(s) in the reply carried no usable clip_id and were dropped"));

    if (offset == 0)
        _rows = std::move(answer.rows);
    else
        _rows.append(answer.rows);
    if (answer.totalMatched)
        _totalMatched = *answer.totalMatched;
    if (answer.totalInScope)
        _totalInScope = *answer.totalInScope;
    if (nextGeneration)
        _storeGeneration = nextGeneration;
    // A later page without facets keeps those of the first page, while a first page without them
    // clears what an earlier query left.
    if (answer.facets)
        _facets = std::move(answer.facets);
    else if (offset == 0)
        _facets.reset();
    if (answer.diagnostics)
        _diagnostics = std::move(answer.diagnostics);

    clearRequestFlags();
    _warming = false;
    _coldTiers.clear();
    _errorCode.reset();
    _errorText.reset();
    // From here on setQuery treats this query as loaded and skips it.
    _appliedIdentity = query->identityJson();
    notify();
}

void QueryLibraryStore::applyWarming(const QueryClipsAnswer& answer)
{
    // The rows held stay as they are. Clearing the flags matters because no request is in flight
    // between two retries, so a catalogue refresh may run in that time.
    clearRequestFlags();
    _warming = true;
    if (answer.totalInScope)
        _totalInScope = *answer.totalInScope;
    _coldTiers = answer.diagnostics ? answer.diagnostics->coldTiers : QStringList();
    if (answer.diagnostics)
        _diagnostics = answer.diagnostics;
    _errorCode.reset();
    _errorText.reset();
    // Runs before the notification so that listeners see a stalled state at once.
    scheduleWarmingRetry();
    notify();
}

void QueryLibraryStore::recordFailure(const EngineFailure& failure)
{
    // The engine answered: a warming spell is over.
    if (failure.code() == EngineFailure::Code::refused || failure.code() == EngineFailure::Code::malformed)
        resetWarming();
    // Refusals keep the engine's own code so that the surface can tell them apart; the other
    // failures get a fixed code.
    if (failure.code() == EngineFailure::Code::refused)
        recordFailure(failure.refusalCode().value_or(QStringLiteral("unexpected_status")), failure.sentence().value_or(QString()));
    else if (failure.code() == EngineFailure::Code::malformed)
        recordFailure(QStringLiteral("malformed_reply"), failure.sentence().value_or(failure.detail()));
    else
        recordFailure(QStringLiteral("transport"), QStringLiteral("the library query did not complete: ") + failure.detail());
}

void QueryLibraryStore::recordFailure(QString code, QString text)
{
    clearRequestFlags();
    _warming = false;
    _errorCode = std::move(code);
    _errorText = std::move(text);
    // Forgets which query the rows belong to, so the same query is not taken as loaded later. The
    // rows themselves stay.
    _appliedIdentity.reset();
    notify();
}

void QueryLibraryStore::clearRequestFlags()
{
    _loading = false;
    _loadingMore = false;
    _refreshingInPlace = false;
}

void QueryLibraryStore::resetWarming()
{
    _warmingTimer.stop();
    _warmingAttempts = 0;
}

void QueryLibraryStore::scheduleWarmingRetry()
{
    if (_disposed)
        return;
    // The attempt count is the index of the next delay: 0 waits 500 ms, 3 waits 4 s, and 4 to 9
    // wait 8 s each. After ten retries, 55.5 s of waiting in all, no further timer is started.
    if (_warmingAttempts < int(kWarmingDelaysMs.size())) {
        const QueryPtr warmingQuery = _query;
        _warmingTimer.start(kWarmingDelaysMs[std::size_t(_warmingAttempts)], [this, warmingQuery] {
            // Compares pointers, not contents: a query set in the meantime is another object, and
            // its own request takes over.
            if (_disposed || !_warming || _query != warmingQuery)
                return;
            ++_warmingAttempts;
            startDetachedFetch(_query, 0, windowLimit(), true, true);
        });
        return;
    }
    if (_warmingStalled)
        return;
    AppLog::w(kQueryLibraryTag, QStringLiteral("still warming after ") + QString::number(_warmingAttempts)
                        + QStringLiteral(" re-ask(s) (tiers: ") + _coldTiers.join(u',')
                        + QStringLiteral(") \u2014 stopping; the surface offers Check again"));
    _warmingStalled = true;
}

void QueryLibraryStore::runCatalogRefresh()
{
    if (!_query || _disposed)
        return;
    // Starting now would overtake the running request and discard its answer. The flag makes
    // fetchPage call back here when that request ends, and several waiting changes become one
    // refresh.
    if (requestInFlight()) {
        _deferredCatalogRefresh = true;
        return;
    }
    _deferredCatalogRefresh = false;
    startDetachedFetch(_query, 0, windowLimit(), true, false);
}

void QueryLibraryStore::runDeferredCatalogRefresh()
{
    if (_deferredCatalogRefresh)
        runCatalogRefresh();
}

void QueryLibraryStore::startDetachedFetch(QueryPtr query, qint64 offset, qint64 limit, bool inPlace, bool warmingRetry)
{
    startDetached(fetchPage(std::move(query), offset, limit, inPlace, warmingRetry), kQueryLibraryTag,
                  QStringLiteral("a library query"));
}
