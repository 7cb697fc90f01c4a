#pragma once

#include "models/library_query/query_clips_answer.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>

class EngineFrame;

// Reads a "query_clips" reply. "ok" gives its rows (a reply without a row
// list is malformed), "warming" gives the warming answer; any other status
// is a refusal whose code is the reply's "code" ("ignored" for an ignored
// query, "unexpected_status" when none) and whose sentence is the reply's
// message, else a line naming what the host replied. Everything but the row
// list is read leniently: a value of another type counts as absent.
namespace QueryClipsReply {

inline const QString kNoRowList = QStringLiteral("the query reply carried no row list");

// Decodes on the calling thread.
[[nodiscard]] EngineResult<QueryClipsAnswer> decode(const EngineFrame& reply);
// Decodes a large page's rows on a worker thread (see `QueryReplyRows`).
[[nodiscard]] QCoro::Task<EngineResult<QueryClipsAnswer>> decodeAsync(EngineFrame reply);

}  // namespace QueryClipsReply
