#pragma once

#include "utils/expected.h"
#include "utils/format_error.h"
#include "utils/json_dom_fwd.h"

#include <string_view>

// A count of the readiness roll-up: an integer as it is, another number
// truncated toward zero; anything else fails naming `readiness.<key>`.
[[nodiscard]] Expected<qint64, FormatError> readinessCountOf(simdjson::dom::object readiness, std::string_view key);
