#pragma once

#include "services/engine_link/engine_request.h"

#include <chrono>
#include <QCoroFwd>

// The whole-mix overview is large: it comes in chunks and may take long.
inline constexpr std::chrono::milliseconds kMixOverviewTimeout{120'000};

// Asks `request` for get_mix_overview, as a chunked reply.
[[nodiscard]] QCoro::Task<EngineFrame> sendGetMixOverview(EngineRequest request);
