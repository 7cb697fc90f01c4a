#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <string>

// Outbound JSON keeps the order in which members are added and keeps `12`
// apart from `12.0`.
using OrderedJson = nlohmann::ordered_json;

namespace JsonWriter {
[[nodiscard]] std::string utf8(const QString& text);
[[nodiscard]] std::string compact(const OrderedJson& value);
[[nodiscard]] QString compactText(const OrderedJson& value);
[[nodiscard]] QByteArray compactBytes(const OrderedJson& value);
}  // namespace JsonWriter
