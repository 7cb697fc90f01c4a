#pragma once

#include "state/engine_request.h"

class WebSocketService;

// Requests sent through `link` while it lives; once it is gone each request
// fails as not connected.
[[nodiscard]] EngineRequest linkEngineRequest(WebSocketService* link);
