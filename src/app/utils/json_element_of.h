#pragma once

#include "utils/json_dom_fwd.h"

// The object as a JSON element of its document, for readers that take any value.
[[nodiscard]] simdjson::dom::element jsonElementOf(simdjson::dom::object object);
