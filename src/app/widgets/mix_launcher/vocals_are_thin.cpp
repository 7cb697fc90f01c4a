/*
 * Decides from a known song count when that is enough, and otherwise asks for a count of matching
 * songs. Both are measured against the same threshold.
 */
#include "widgets/mix_launcher/vocals_are_thin.h"

#include "models/library_query/all_of_predicate.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/is_predicate.h"
#include <QCoroTask>


namespace {

ClipQuery thinVocalsQuery(const QString& playlist)
{
    std::vector<QueryPredicatePtr> filters;
    // Songs whose readiness is unknown are left out, while songs not known to lack lyrics are
    // counted.
    filters.push_back(std::make_shared<IsPredicate>(QStringLiteral("is_mix_ready"), true, UnknownPolicy::exclude));
    filters.push_back(std::make_shared<IsPredicate>(QStringLiteral("is_non_lyrical"), false, UnknownPolicy::include));
    ClipQuery::Parts parts{
        .fields = {QStringLiteral("identity")},
        .scope = QueryScope::playlist(playlist),
        .filters = std::make_shared<AllOfPredicate>(std::move(filters)),
        .page = QueryPage(0, 0),
    };
    return ClipQuery(std::move(parts));
}

}  // namespace

QCoro::Task<bool> VocalsAreThin::check(LibraryQueries queries, QString playlist, std::optional<qint64> knownCount)
{
    // The vocal songs cannot outnumber all songs, so a count of 4 settles it; 5 or more still
    // needs the query.
    if (knownCount && *knownCount < kThreshold)
        co_return true;
    if (!queries)
        co_return false;
    const EngineResult<qint64> matched = co_await queries.matchCount(thinVocalsQuery(playlist));
    co_return matched.ok() && *matched < kThreshold;
}
