#pragma once

#include "state/library/query_row_list.h"

#include <QCoroFwd>

class EngineFrame;

// The rows of a "query_clips" reply that decoded, and how many did not.
struct QueryReplyRows final {
    // A reply with more rows than this is decoded away from the event loop.
    static constexpr qsizetype kInlineLimit = 2'000;

    // Decodes on the calling thread.
    [[nodiscard]] static QueryReplyRows decode(const EngineFrame& reply);
    // Decodes on a worker thread when the reply is large, else at once; the
    // rows come back whole either way.
    [[nodiscard]] static QCoro::Task<QueryReplyRows> decodeAsync(EngineFrame reply);

    QueryRowList rows;
    qsizetype dropped = 0;
};
