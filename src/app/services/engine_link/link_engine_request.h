#pragma once

#include "services/engine_link/engine_request.h"

class WebSocketService;

// Requests sent through `link` while it lives; once it is gone each request
// fails as not connected.
[[nodiscard]] EngineRequest linkEngineRequest(WebSocketService* link);
