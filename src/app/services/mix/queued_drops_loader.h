#pragma once

#include "services/engine_link/engine_request.h"
#include "state/queued_drops_store.h"

// Asks for get_queued_drops through `request` and decodes the drops of the
// answer; a failed request fails the load.
[[nodiscard]] QueuedDropsStore::Load queuedDropsLoader(EngineRequest request);
