#include "state/library/query_library_store.h"
#include "utils/json_object_reader.h"

#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_frame_parser.h"
#include "state/library/query_clips_request.h"
#include "state/library/query_reply_rows.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"

#include <QPointer>

#include <algorithm>
#include <simdjson.h>
#include <QCoroTask>

namespace {

const QString kQueryLibraryTag = QStringLiteral("query-library");

// A copy of a member object that owns a small document of its own, so the
// store never keeps a whole reply alive for it.
std::shared_ptr<const EngineFrame> ownedCopy(const EngineFrame& reply, std::string_view key)
{
    const std::optional<simdjson::dom::object> member = reply.reader().optionalObject(key);
    if (!member)
        return nullptr;
    EngineFrameParser parser;
    Expected<EngineFrame, DecodeError> copy = parser.parse(simdjson::minify(*member));
    if (!copy)
        return nullptr;
    return std::make_shared<const EngineFrame>(std::move(copy).value());
}

QStringList textsOf(const EngineFrame* frame, std::string_view key)
{
    if (!frame)
        return {};
    const std::optional<simdjson::dom::array> list = frame->reader().optionalArray(key);
    if (!list)
        return {};
    QStringList texts;
    for (const simdjson::dom::element item : *list) {
        std::string_view text;
        if (item.get(text) == simdjson::SUCCESS)
            texts.append(jsonQString(text));
    }
    return texts;
}

bool containsIgnoringCase(const QStringList& ids, const QString& id)
{
    return ids.contains(id, Qt::CaseInsensitive);
}

}  // namespace

QueryLibraryStore::QueryLibraryStore(EngineRequest request, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
    , _warmingTimer(clock)
    , _catalogTimer(clock)
{
}

QueryLibraryStore::~QueryLibraryStore() = default;

std::optional<qint64> QueryLibraryStore::excludedByExcludeList() const
{
    if (!_diagnostics)
        return std::nullopt;
    const std::optional<EngineFrame> scope = _diagnostics->memberFrame("scope");
    return scope ? scope->integer("excluded_by_exclude_list") : std::nullopt;
}

qint64 QueryLibraryStore::windowLimit() const
{
    return std::max<qint64>(_rows.size(), kPageSize);
}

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
    if (sameIdentity && !failed && (requestInFlight() || _appliedIdentity == identity))
        co_return;

    if (!sameIdentity && _query && !failed && !_rows.isEmpty()) {
        const QStringList& nextExcluded = query.scope().excludeClipIds();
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
    if (!_query || _warming || _rows.size() >= _totalMatched || requestInFlight())
        co_return;
    co_await fetchPage(_query, _rows.size(), kPageSize, false, false);
}

void QueryLibraryStore::moveRow(int from, int to)
{
    if (from < 0 || from >= _rows.size())
        return;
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
    if (_disposed || !_query || _catalogTimer.isActive())
        return;
    _catalogTimer.start(kCatalogChangeDelayMs, [this] { runCatalogRefresh(); });
}

void QueryLibraryStore::dispose()
{
    _disposed = true;
    _catalogTimer.stop();
    resetWarming();
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

QCoro::Task<> QueryLibraryStore::refreshWindowInPlace(QueryPtr query, QStringList newlyExcluded)
{
    _query = query;
    _queryIdentity = query->identityJson();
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
    QPointer<QueryLibraryStore> self(this);
    const quint64 generation = ++_generation;
    _warmingTimer.stop();
    if (!warmingRetry) {
        _warmingAttempts = 0;
        _warmingStalled = false;
    }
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

    const ClipQuery paged = query->copyWith({.page = QueryPage(limit, offset)});
    std::optional<EngineFrame> reply;
    QString failure;
    try {
        reply.emplace(co_await sendQueryClips(_request, paged));
    } catch (...) {
        failure = exceptionText(std::current_exception());
    }
    if (!self || generation != self->_generation)
        co_return;
    if (!reply) {
        self->recordFailure(QStringLiteral("transport"), QStringLiteral("the library query did not complete: ") + failure);
        self->runDeferredCatalogRefresh();
        co_return;
    }
    co_await self->applyReply(std::move(*reply), offset, std::move(query), generation);
    if (self)
        self->runDeferredCatalogRefresh();
}

QCoro::Task<> QueryLibraryStore::applyReply(EngineFrame reply, qint64 offset, QueryPtr query, quint64 generation)
{
    const std::optional<QString> status = reply.text("status");
    if (status == QLatin1String("warming")) {
        applyWarming(reply);
        co_return;
    }
    resetWarming();
    if (status == QLatin1String("ok")) {
        if (!reply.reader().optionalArray("rows")) {
            recordFailure(QStringLiteral("malformed_reply"), QStringLiteral("the query reply carried no row list"));
            co_return;
        }
        co_await applyRows(std::move(reply), offset, std::move(query), generation);
        co_return;
    }

    const bool ignored = status == QLatin1String("ignored");
    const QString code = ignored ? QStringLiteral("ignored")
                                 : reply.memberText("code").value_or(QStringLiteral("unexpected_status"));
    QString text = reply.text("message").value_or(QString()).trimmed();
    if (text.isEmpty()) {
        text = ignored ? QStringLiteral("the host ignored the library query for this role (")
                             + reply.memberText("role").value_or(QStringLiteral("unknown")) + u')'
                       : QStringLiteral("the host replied \"")
                             + reply.memberText("status").value_or(QStringLiteral("nothing")) + u'"';
    }
    recordFailure(code, text);
}

QCoro::Task<> QueryLibraryStore::applyRows(EngineFrame reply, qint64 offset, QueryPtr query, quint64 generation)
{
    const std::optional<QString> nextGeneration = reply.memberText("store_generation");
    if (offset > 0 && _storeGeneration && nextGeneration && *_storeGeneration != *nextGeneration) {
        AppLog::i(kQueryLibraryTag, QStringLiteral("store_generation changed mid-page (") + *_storeGeneration
                            + QStringLiteral(" \u2192 ") + *nextGeneration
                            + QStringLiteral(") \u2014 re-asking the covered range"));
        _loadingMore = false;
        co_await fetchPage(std::move(query), 0, offset + kPageSize, true, false);
        co_return;
    }

    QPointer<QueryLibraryStore> self(this);
    QueryReplyRows decoded = co_await QueryReplyRows::decodeAsync(reply);
    if (!self || generation != self->_generation)
        co_return;  // a newer request started while the rows were decoded
    if (decoded.dropped > 0)
        AppLog::w(kQueryLibraryTag, QString::number(decoded.dropped)
                            + QStringLiteral(" row(s) in the reply carried no usable clip_id and were dropped"));

    if (offset == 0)
        _rows = std::move(decoded.rows);
    else
        _rows.append(decoded.rows);
    if (const std::optional<qint64> total = reply.integer("total_matched"))
        _totalMatched = *total;
    if (const std::optional<qint64> total = reply.integer("total_in_scope"))
        _totalInScope = *total;
    if (nextGeneration)
        _storeGeneration = nextGeneration;
    if (std::shared_ptr<const EngineFrame> facets = ownedCopy(reply, "facets"))
        _facets = std::move(facets);
    else if (offset == 0)
        _facets.reset();
    if (std::shared_ptr<const EngineFrame> diagnostics = ownedCopy(reply, "diagnostics"))
        _diagnostics = std::move(diagnostics);

    clearRequestFlags();
    _warming = false;
    _coldTiers.clear();
    _errorCode.reset();
    _errorText.reset();
    _appliedIdentity = query->identityJson();
    notify();
}

void QueryLibraryStore::applyWarming(const EngineFrame& reply)
{
    clearRequestFlags();
    _warming = true;
    if (const std::optional<qint64> total = reply.integer("total_in_scope"))
        _totalInScope = *total;
    std::shared_ptr<const EngineFrame> diagnostics = ownedCopy(reply, "diagnostics");
    _coldTiers = textsOf(diagnostics.get(), "cold_tiers");
    if (diagnostics)
        _diagnostics = std::move(diagnostics);
    _errorCode.reset();
    _errorText.reset();
    scheduleWarmingRetry();
    notify();
}

void QueryLibraryStore::recordFailure(QString code, QString text)
{
    clearRequestFlags();
    _warming = false;
    _errorCode = std::move(code);
    _errorText = std::move(text);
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
    if (_warmingAttempts < int(kWarmingDelaysMs.size())) {
        const QueryPtr warmingQuery = _query;
        _warmingTimer.start(kWarmingDelaysMs[std::size_t(_warmingAttempts)], [this, warmingQuery] {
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
