#pragma once

#include "models/pool/pool_wire_exception.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <optional>
#include <string_view>

// A count of the `eligible` block: absent or null is no count, an integer or a
// real without fractional part (12.0) is that whole number, anything else is
// a `PoolWireException` naming the key.
Expected<std::optional<qint64>, PoolWireException> readEligibleCount(simdjson::dom::object eligible,
                                                                     std::string_view key);
