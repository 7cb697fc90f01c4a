#pragma once

#include <QString>

#include <optional>

// This device's role on the current engine connection: host, unless it
// registered on it as a guest.
enum class ConnectionClass { host, guest };

namespace ConnectionClasses {
// "ConnectionClass." followed by the value's name.
[[nodiscard]] QString textForm(ConnectionClass value);
// The value named exactly by `name` ("host" or "guest"); none for anything else.
[[nodiscard]] std::optional<ConnectionClass> parse(const QString& name);
}  // namespace ConnectionClasses
