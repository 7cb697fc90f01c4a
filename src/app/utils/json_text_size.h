#pragma once

#include "utils/json_dom_fwd.h"

#include <cstddef>

// A lower bound of the size of `value` written as compact JSON: the bytes of
// its strings and keys with their quotes (escapes not counted), one byte for
// each other scalar, bracket, colon and comma. Counting stops once the size
// passes `stopAbove`, so measuring a huge value costs no more than a small one.
[[nodiscard]] std::size_t compactJsonSizeFloor(simdjson::dom::element value, std::size_t stopAbove);
