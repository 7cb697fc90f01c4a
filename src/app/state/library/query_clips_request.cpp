/*
 * Wraps a clip query in the engine's JSON request frame and hands it to the caller's request
 * function with a 60-second limit, returning that function's task as it is.
 */
#include "state/library/query_clips_request.h"

#include "models/library_query/clip_query.h"

#include <nlohmann/json.hpp>
#include <QCoroTask>

OrderedJson queryClipsFrame(const ClipQuery& query)
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = "query_clips";
    frame["query"] = query.toJson();
    frame["accept_chunked"] = true;
    return frame;
}

QCoro::Task<EngineFrame> sendQueryClips(const EngineRequest& request, const ClipQuery& query)
{
    return request(queryClipsFrame(query), kQueryClipsTimeout);
}
