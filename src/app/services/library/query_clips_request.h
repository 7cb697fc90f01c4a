#pragma once

#include "models/library_query/query_clips_answer.h"
#include "services/engine_link/engine_request.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>
#include <QStringList>

#include <chrono>
#include <functional>

class ClipQuery;

inline constexpr std::chrono::milliseconds kQueryClipsTimeout{60'000};

// {"action": "query_clips", "query": the query's wire map with its page,
// "accept_chunked": true}.
[[nodiscard]] OrderedJson queryClipsFrame(const ClipQuery& query);

// Sends the query through `request`; the reply comes back whatever its status.
[[nodiscard]] QCoro::Task<EngineFrame> sendQueryClips(const EngineRequest& request, const ClipQuery& query);

// Sends the query through `request` and decodes the answer (see
// `QueryClipsReply`); a large page's rows are decoded away from the event loop.
[[nodiscard]] QCoro::Task<EngineResult<QueryClipsAnswer>> queryClips(EngineRequest request, ClipQuery query);

// `queryClips` bound to `request`, as the song-list stores ask.
using QueryClipsFetch = std::function<QCoro::Task<EngineResult<QueryClipsAnswer>>(ClipQuery query)>;
[[nodiscard]] QueryClipsFetch queryClipsThrough(EngineRequest request);

// The "clip_id" texts of the rows of an "ok" answer, read from every row
// object that has one; a refusal, a warming answer or no row list fails.
[[nodiscard]] QCoro::Task<EngineResult<QStringList>> queryClipIds(EngineRequest request, ClipQuery query);
