#pragma once

#include "models/mix/activation_progress.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

// Reads an `activation_changed` push. A phase that is absent, empty or no
// text fails naming `phase`; the id and the elapsed seconds read as absent
// when they are of another type.
[[nodiscard]] Expected<ActivationProgress, DecodeError> activationChangeFromJson(simdjson::dom::element json);
