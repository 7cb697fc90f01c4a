#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <nlohmann/json.hpp>

// An optional value as JSON, none written as null.
template <typename T>
[[nodiscard]] OrderedJson jsonOrNull(const std::optional<T>& value)
{
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return JsonWriter::utf8(*value);
    else
        return *value;
}
