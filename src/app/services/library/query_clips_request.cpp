/*
 * Builds, sends and reads library queries over whatever `EngineRequest` the caller supplies. Every
 * query here goes out through `sendQueryClips`, which fixes the frame and the timeout.
 * `queryClips` then decodes the full answer, while `queryClipIds` picks just the ids out of the
 * raw rows and skips the row decoder.
 */
#include "services/library/query_clips_request.h"

#include "models/library_query/clip_query.h"
#include "services/engine_link/engine_result_of.h"
#include "services/library/query_clips_reply.h"
#include "utils/json_object_reader.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <QCoroTask>

OrderedJson queryClipsFrame(const ClipQuery& query)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "query_clips";
    frame["query"] = query.toJson();
    frame["accept_chunked"] = true;
    return frame;
}

// Not a coroutine itself: the frame is built during the call, so `query` need not outlive it.
QCoro::Task<EngineFrame> sendQueryClips(const EngineRequest& request, const ClipQuery& query)
{
    return request(queryClipsFrame(query), kQueryClipsTimeout);
}

QCoro::Task<EngineResult<QueryClipsAnswer>> queryClips(EngineRequest request, ClipQuery query)
{
    EngineResult<EngineFrame> reply = co_await replyOf(sendQueryClips(request, query));
    if (!reply.ok())
        co_return reply.error();
    co_return co_await QueryClipsReply::decodeAsync(std::move(reply).value());
}

QueryClipsFetch queryClipsThrough(EngineRequest request)
{
    // An empty request gives an empty function, so a caller can test the result before using it.
    if (!request)
        return {};
    // Each call copies the request into its own coroutine, so the function can be called
    // repeatedly.
    return [request = std::move(request)](ClipQuery query) { return queryClips(request, std::move(query)); };
}

QCoro::Task<EngineResult<QStringList>> queryClipIds(EngineRequest request, ClipQuery query)
{
    EngineResult<EngineFrame> reply = co_await replyOf(sendQueryClips(request, query));
    if (!reply.ok())
        co_return reply.error();
    // "warming" fails here, although `queryClips` returns it as an answer.
    if (reply->utf8("status") != std::optional<std::string_view>("ok"))
        co_return refusalOf(*reply);
    const std::optional<simdjson::dom::array> rows = reply->reader().optionalArray("rows");
    if (!rows)
        co_return EngineFailure::malformed(QStringLiteral("rows"));
    QStringList ids;
    for (const simdjson::dom::element row : *rows) {
        simdjson::dom::object object;
        std::string_view id;
        // A row without a "clip_id" text is skipped, so there may be fewer ids than rows.
        if (row.get_object().get(object) == simdjson::SUCCESS && object.at_key("clip_id").get_string().get(id) == simdjson::SUCCESS)
            ids.append(jsonQString(id));
    }
    co_return ids;
}
