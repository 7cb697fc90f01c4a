#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>

#include <chrono>
#include <optional>

class WebSocketService;

// Awaits a request whose value is read only from a "success" reply. Any
// other reply, and a failure of the request itself, gives none.
// Programming errors pass through.
QCoro::Task<std::optional<EngineFrame>> successReplyOrNone(WebSocketService& link, OrderedJson frame,
                                                           std::chrono::milliseconds timeout);
