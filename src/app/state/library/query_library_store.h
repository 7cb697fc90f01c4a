#pragma once

#include "platform/scheduled_timer.h"
#include "state/change_notifier.h"
#include "services/engine_link/engine_request.h"
#include "state/library/query_row_list.h"

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class ClipQuery;
class EngineFrame;

// The client side of the engine's paged song query. It holds one query,
// fetches it 100 rows a page, and keeps what the engine answered: the rows,
// the totals, the facets, the diagnostics and the state of the request. It
// re-asks by itself while the engine warms up and once after the catalogue
// changed; only the newest request may change it. A query that differs from
// the current one only by newly excluded songs drops those rows at once and
// re-asks the window shown in place.
class QueryLibraryStore final : public ChangeNotifier {
    Q_OBJECT

public:
    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kCatalogChangeDelayMs = 4'000;
    static constexpr std::array<qint64, 10> kWarmingDelaysMs = {500, 1'000, 2'000, 4'000, 8'000,
                                                                8'000, 8'000, 8'000, 8'000, 8'000};

    explicit QueryLibraryStore(EngineRequest request, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~QueryLibraryStore() override;

    // The current query, without page; null before the first `setQuery`.
    [[nodiscard]] const ClipQuery* query() const { return _query.get(); }
    [[nodiscard]] const QueryRowList& rows() const { return _rows; }
    [[nodiscard]] qint64 totalMatched() const { return _totalMatched; }
    [[nodiscard]] qint64 totalInScope() const { return _totalInScope; }
    [[nodiscard]] const std::optional<QString>& storeGeneration() const { return _storeGeneration; }
    // Copies of the last "facets" and "diagnostics" objects; null when none.
    [[nodiscard]] const EngineFrame* facets() const { return _facets.get(); }
    [[nodiscard]] const EngineFrame* diagnostics() const { return _diagnostics.get(); }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool loadingMore() const { return _loadingMore; }
    [[nodiscard]] bool refreshingInPlace() const { return _refreshingInPlace; }
    [[nodiscard]] bool warming() const { return _warming; }
    [[nodiscard]] const QStringList& coldTiers() const { return _coldTiers; }
    [[nodiscard]] bool warmingStalled() const { return _warmingStalled; }
    [[nodiscard]] const std::optional<QString>& errorCode() const { return _errorCode; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return _errorText; }
    // "diagnostics"."scope"."excluded_by_exclude_list" when it is an integer.
    [[nodiscard]] std::optional<qint64> excludedByExcludeList() const;
    [[nodiscard]] bool disposed() const { return _disposed; }

    // Makes `query` current and fetches its first page, unless the same query
    // is loaded or loading already.
    QCoro::Task<void> setQuery(ClipQuery query);
    // Fetches the first page again; the rows shown stay until the answer.
    QCoro::Task<void> refresh();
    // Re-asks the rows shown (at least 100) from the top, in place.
    QCoro::Task<void> refreshInPlace();
    // Fetches the next page, unless warming, in flight or complete.
    QCoro::Task<void> loadMore();

    // Local reordering; nothing is sent.
    void moveRow(int from, int to);
    // Drops every row of that song id (ignoring case).
    void removeRow(const QString& clipId);
    // Re-queries in place 4 s later; returns at once.
    void markCatalogChanged();
    // Stops every timer and notifies no one any more; a request in flight
    // may still complete and update the fields.
    void dispose();

private:
    using QueryPtr = std::shared_ptr<const ClipQuery>;

    [[nodiscard]] bool requestInFlight() const { return _loading || _loadingMore || _refreshingInPlace; }
    [[nodiscard]] qint64 windowLimit() const;
    void notify();

    QCoro::Task<void> refreshWindowInPlace(QueryPtr query, QStringList newlyExcluded);
    QCoro::Task<void> fetchPage(QueryPtr query, qint64 offset, qint64 limit, bool inPlace, bool warmingRetry);
    QCoro::Task<void> applyReply(EngineFrame reply, qint64 offset, QueryPtr query, quint64 generation);
    QCoro::Task<void> applyRows(EngineFrame reply, qint64 offset, QueryPtr query, quint64 generation);
    void applyWarming(const EngineFrame& reply);
    void recordFailure(QString code, QString text);
    void clearRequestFlags();
    void resetWarming();
    void scheduleWarmingRetry();
    void runCatalogRefresh();
    void runDeferredCatalogRefresh();
    // Starts a request that nobody awaits; what it throws is logged.
    void startDetachedFetch(QueryPtr query, qint64 offset, qint64 limit, bool inPlace, bool warmingRetry);

    EngineRequest _request;
    QueryPtr _query;
    QString _queryIdentity;
    QueryRowList _rows;
    qint64 _totalMatched = 0;
    qint64 _totalInScope = 0;
    std::optional<QString> _storeGeneration;
    std::shared_ptr<const EngineFrame> _facets;
    std::shared_ptr<const EngineFrame> _diagnostics;
    bool _loading = false;
    bool _loadingMore = false;
    bool _refreshingInPlace = false;
    bool _warming = false;
    QStringList _coldTiers;
    bool _warmingStalled = false;
    std::optional<QString> _errorCode;
    std::optional<QString> _errorText;

    quint64 _generation = 0;
    std::optional<QString> _appliedIdentity;
    int _warmingAttempts = 0;
    ScheduledTimer _warmingTimer;
    ScheduledTimer _catalogTimer;
    bool _deferredCatalogRefresh = false;
    bool _disposed = false;
};
