#pragma once

#include "utils/json_dom_fwd.h"

#include <string_view>

// The one spelling of JSON value types in messages and logs.
namespace JsonTypeNames {
inline constexpr std::string_view kString = "string";
inline constexpr std::string_view kInteger = "integer";
inline constexpr std::string_view kReal = "real";
inline constexpr std::string_view kBoolean = "boolean";
inline constexpr std::string_view kNull = "null";
inline constexpr std::string_view kArray = "array";
inline constexpr std::string_view kObject = "object";

[[nodiscard]] std::string_view of(simdjson::dom::element element);
}  // namespace JsonTypeNames
