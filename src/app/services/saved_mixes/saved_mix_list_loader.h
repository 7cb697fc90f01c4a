#pragma once

#include "services/engine_link/engine_request.h"
#include "state/mix_library_store.h"

// Loads the saved mixes with list_mixes through `request`, decoded: a failed
// request, a refusal, a reply with no list and each malformed entry (left
// out) are logged under "mixLibrary".
[[nodiscard]] MixLibraryStore::Load savedMixListLoader(EngineRequest request);
