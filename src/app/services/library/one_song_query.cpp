/*
 * Looks up one song by scoping an ordinary clip query to a single id and a one-row page. `fetch`
 * sends it and passes a failed send straight back; otherwise `firstRowOf` judges the status before
 * it looks at any row, and gives either the decoded row or a failure.
 */
#include "services/library/one_song_query.h"

#include "models/library_query/clip_query.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/engine_result_of.h"
#include "services/library/query_clips_request.h"
#include "utils/reply_failure.h"

#include <QCoroTask>
#include <simdjson.h>

namespace {

EngineResult<QueryClipRow> firstRowOf(const EngineFrame& reply)
{
    const std::optional<QString> status = reply.text("status");
    // A reply without a "status" text compares unequal too, so it ends as a refusal.
    if (status != QStringLiteral("ok"))
        return EngineFailure::refused(ReplyFailure(reply.memberText("code"), status, reply.text("message")));
    simdjson::dom::array rows;
    const std::optional<simdjson::dom::element> member = reply.member("rows");
    // An "ok" reply with an empty list fails here rather than giving an empty row. The size check
    // is also what lets the next step take element 0 unchecked.
    if (!member || member->get_array().get(rows) != simdjson::SUCCESS || rows.size() == 0)
        return EngineFailure::malformed(QStringLiteral("rows[0]"));
    std::optional<QueryClipRow> row = QueryClipRow::fromWire(rows.at(0).value_unsafe());
    if (!row)
        return EngineFailure::malformed(QStringLiteral("rows[0]"));
    return std::move(*row);
}

}  // namespace

namespace OneSongQuery {

QCoro::Task<EngineResult<QueryClipRow>> fetch(EngineRequest request, QString clipId, QStringList fields)
{
    const ClipQuery query(ClipQuery::Parts{
        .fields = std::move(fields),
        .scope = QueryScope::clipIds(QStringList{clipId}),
        .page = QueryPage(1, 0),
    });
    EngineResult<EngineFrame> reply = co_await replyOf(sendQueryClips(request, query));
    if (!reply.ok())
        co_return reply.error();
    co_return firstRowOf(*reply);
}

}  // namespace OneSongQuery
