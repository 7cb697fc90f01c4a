#pragma once

#include <QString>

// This device's role on the current engine connection: host, unless it
// registered on it as a guest.
enum class ConnectionClass { host, guest };

namespace ConnectionClasses {
// "ConnectionClass." followed by the value's name.
[[nodiscard]] QString textForm(ConnectionClass value);
}  // namespace ConnectionClasses
