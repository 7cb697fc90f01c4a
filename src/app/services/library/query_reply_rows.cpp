#include "services/library/query_reply_rows.h"

#include "models/clip/query_clip_row.h"
#include "platform/background_pool.h"
#include "services/engine_link/engine_frame.h"
#include "utils/json_object_reader.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <simdjson.h>

namespace {

std::optional<simdjson::dom::array> rowsOf(const EngineFrame& reply)
{
    return reply.reader().optionalArray("rows");
}

}  // namespace

QueryReplyRows QueryReplyRows::decode(const EngineFrame& reply)
{
    QueryReplyRows decoded;
    const std::optional<simdjson::dom::array> rows = rowsOf(reply);
    if (!rows)
        return decoded;
    decoded.rows.reserve(qsizetype(rows->size()));
    for (const simdjson::dom::element element : *rows) {
        if (std::optional<QueryClipRow> row = QueryClipRow::fromWire(element))
            decoded.rows.append(std::make_shared<const QueryClipRow>(std::move(*row)));
        else
            ++decoded.dropped;
    }
    return decoded;
}

QCoro::Task<QueryReplyRows> QueryReplyRows::decodeAsync(EngineFrame reply)
{
    const std::optional<simdjson::dom::array> rows = rowsOf(reply);
    if (!rows || qsizetype(rows->size()) <= kInlineLimit)
        co_return decode(reply);
    // The frame owns its parsed document, which nothing changes any more:
    // the worker reads it while the event loop goes on. The future is named:
    // g++ 12 destroys a temporary closure inside a suspending expression twice.
    QFuture<QueryReplyRows> decoding = QtConcurrent::run(BackgroundPool::instance(), [reply] { return decode(reply); });
    co_return co_await decoding;
}
