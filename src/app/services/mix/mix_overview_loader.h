#pragma once

#include "services/engine_link/engine_request.h"
#include "state/mix_overview_store.h"
#include "state/mix_survey_store.h"

// Each asks for get_mix_overview through `request` (an empty one makes an
// empty load, and the store counts as unbound).

// A "success" reply's overview; a success that carries no `compsegs` list is
// malformed, any other reply refused.
[[nodiscard]] MixOverviewStore::Load mixOverviewLoader(EngineRequest request);
// Where each non-empty section of a "success" or "completed" reply starts,
// or the sentence for the log: the engine's message, a reply with no
// `compsegs` list, a section that does not read, or a failed request.
[[nodiscard]] MixSurveyStore::Load mixSurveyLoader(EngineRequest request);
