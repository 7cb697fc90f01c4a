#pragma once

#include "utils/json_dom_fwd.h"

#include <QtGlobal>

#include <optional>

// A count as the engine's lenient payloads are read: an integer as it is
// (one above the int64 range reads as the int64 maximum), a real truncated
// toward zero while it lies within the int64 range; none for anything else,
// a real that is not finite or too large included.
[[nodiscard]] std::optional<qint64> jsonCountOf(simdjson::dom::element value);
