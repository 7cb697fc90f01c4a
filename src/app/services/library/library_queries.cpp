/*
 * Sends song queries and the hide of one song through the stored request function and turns the
 * replies into typed results. `matchCount` reads its reply here, while the id and row queries are
 * handed to shared helpers. A failure comes back as a value in the result.
 */
#include "services/library/library_queries.h"

#include "models/library_query/clip_query.h"
#include "services/engine_link/engine_result_of.h"
#include "services/library/one_song_query.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kHideTimeout{10'000};

}  // namespace

QCoro::Task<EngineResult<qint64>> LibraryQueries::matchCount(ClipQuery query) const
{
    const EngineRequest request = _request;  // this object may go while the reply is awaited
    // A failure of the request itself ends here, before any member of the reply is read.
    const EngineResult<EngineFrame> reply = co_await replyOf(sendQueryClips(request, query));
    if (!reply.ok())
        co_return reply.error();
    const std::optional<qint64> matched = reply->integer("total_matched");
    // The status is judged before the count, so a refusal without "total_matched" is reported as a
    // refusal and not as a malformed reply.
    if (reply->text("status") != QStringLiteral("ok"))
        co_return refusalOf(*reply);
    if (!matched)
        co_return EngineFailure::malformed(QStringLiteral("total_matched"));
    co_return *matched;
}

QCoro::Task<EngineResult<QStringList>> LibraryQueries::clipIds(ClipQuery query) const
{
    return queryClipIds(_request, std::move(query));
}

QCoro::Task<EngineResult<QueryClipRow>> LibraryQueries::oneSong(QString clipId, QStringList fields) const
{
    return OneSongQuery::fetch(_request, std::move(clipId), std::move(fields));
}

QCoro::Task<EngineResult<void>> LibraryQueries::hide(QString clipId) const
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "set_clip_hidden";
    frame["clip_id"] = JsonWriter::utf8(clipId);
    frame["hidden"] = true;
    // Only completion is of interest, so the reply is reduced to done or failed.
    return doneOf(_request(std::move(frame), kHideTimeout));
}
