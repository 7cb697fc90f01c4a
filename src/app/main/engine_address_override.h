#pragma once

#include <QString>

#include <optional>

// The engine named by QUORBEL_ENGINE ("host:port") when the application
// starts: it is dialled in place of the saved address, and never saved. A
// value that is not an engine address is logged and ignored.
[[nodiscard]] std::optional<QString> engineAddressOverride();
