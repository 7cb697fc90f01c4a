#pragma once

#include "utils/json_dom_fwd.h"

#include <optional>
#include <string_view>

// The member `key` of `object`; none when `object` is no object, or when the
// member is missing or null (JSON null reads as absent).
[[nodiscard]] std::optional<simdjson::dom::element> jsonPresentMember(simdjson::dom::element object,
                                                                      std::string_view key);
