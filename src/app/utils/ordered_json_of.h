#pragma once

#include "utils/json_dom_fwd.h"
#include "utils/json_writer.h"

// A copy of a parsed JSON value that outlives its document, members in their
// original order and integers kept apart from reals.
[[nodiscard]] OrderedJson orderedJsonOf(simdjson::dom::element value);
