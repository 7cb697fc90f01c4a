#pragma once

#include "services/engine_link/engine_request.h"

#include <chrono>
#include <QCoroFwd>

class ClipQuery;

inline constexpr std::chrono::milliseconds kQueryClipsTimeout{60'000};

// {"action": "query_clips", "query": the query's wire map with its page,
// "accept_chunked": true}.
[[nodiscard]] OrderedJson queryClipsFrame(const ClipQuery& query);

// Sends the query through `request`; the reply comes back whatever its status.
[[nodiscard]] QCoro::Task<EngineFrame> sendQueryClips(const EngineRequest& request, const ClipQuery& query);
