/*
 * Sends a library query limited to one clip id and one row, and reads that row back out of the
 * reply.
 */
#include "widgets/song_detail/one_song_query.h"

#include "models/clip/query_clip_row.h"
#include "models/library_query/clip_query.h"
#include "state/library/query_clips_request.h"
#include <QCoroTask>
#include <simdjson.h>

namespace OneSongQuery {

// The parameters are taken by value, so the coroutine's frame owns them while it is suspended.
QCoro::Task<EngineFrame> fetch(EngineRequest request, QString clipId, QStringList fields)
{
    const ClipQuery query(ClipQuery::Parts{
        .fields = std::move(fields),
        .scope = QueryScope::clipIds(QStringList{clipId}),
        .page = QueryPage(1, 0),
    });
    QCoro::Task<EngineFrame> sending = sendQueryClips(request, query);
    co_return co_await std::move(sending);
}

std::optional<QueryClipRow> firstRow(const EngineFrame& reply)
{
    if (reply.text("status") != QStringLiteral("ok"))
        return std::nullopt;
    simdjson::dom::array rows;
    const std::optional<simdjson::dom::element> member = reply.member("rows");
    if (!member || member->get_array().get(rows) != simdjson::SUCCESS || rows.size() == 0)
        return std::nullopt;
    // The size check above makes index 0 valid, so the value can be taken without looking at its
    // error code.
    const simdjson::dom::element first = rows.at(0).value_unsafe();
    if (!first.is_object())
        return std::nullopt;
    return QueryClipRow::fromWire(first);
}

}  // namespace OneSongQuery
