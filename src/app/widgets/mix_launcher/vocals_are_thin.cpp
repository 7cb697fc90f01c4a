#include "widgets/mix_launcher/vocals_are_thin.h"

#include "models/library_query/all_of_predicate.h"
#include "models/library_query/clip_query.h"
#include "models/library_query/is_predicate.h"
#include "services/library/query_clips_request.h"
#include <QCoroTask>


namespace {

ClipQuery thinVocalsQuery(const QString& playlist)
{
    std::vector<QueryPredicatePtr> filters;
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

QCoro::Task<bool> VocalsAreThin::check(EngineRequest request, QString playlist, std::optional<qint64> knownCount)
{
    if (knownCount && *knownCount < kThreshold)
        co_return true;
    if (!request)
        co_return false;
    try {
        const ClipQuery query = thinVocalsQuery(playlist);
        const EngineFrame reply = co_await sendQueryClips(request, query);
        const std::optional<qint64> matched = reply.integer("total_matched");
        co_return reply.text("status") == QStringLiteral("ok") && matched && *matched < kThreshold;
    } catch (...) {
        co_return false;
    }
}
