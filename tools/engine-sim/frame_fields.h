#pragma once

#include <QStringList>

#include <nlohmann/json_fwd.hpp>

namespace FrameFields {

// The strings of the array under `key`; other items, and a missing or
// non-array member, give none.
[[nodiscard]] QStringList textsOf(const nlohmann::ordered_json& object, const char* key);

// A success reply carrying `members` beside its status.
[[nodiscard]] nlohmann::ordered_json success(nlohmann::ordered_json members);
[[nodiscard]] nlohmann::ordered_json success();

}  // namespace FrameFields
