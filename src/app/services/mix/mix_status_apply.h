#pragma once

#include "utils/json_dom_fwd.h"

class MixStatusStore;

// Applies a get_mix_status reply to `store`; one that is not "success" only
// marks the status unavailable. The reply is read in full first: a malformed
// one changes nothing, notifies nobody, is logged and raises (`FormatError`,
// or `PoolWireException` for a malformed `eligible` block).
void applyMixStatusReply(MixStatusStore& store, simdjson::dom::object reply);
