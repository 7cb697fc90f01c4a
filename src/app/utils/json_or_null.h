#pragma once

#include "utils/json_value.h"

#include <QString>

#include <optional>

// An optional value as JSON, none written as null.
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<QString>& value);
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<double>& value);
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<qint64>& value);
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<bool>& value);
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<JsonValue>& value);
