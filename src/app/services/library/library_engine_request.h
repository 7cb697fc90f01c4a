#pragma once

#include "services/engine_link/engine_request.h"

class ProviderRegistry;

// The published engine link as the library's song queries ask through it;
// empty when no link was published.
[[nodiscard]] EngineRequest libraryEngineRequest(const ProviderRegistry& providers);
