#pragma once

#include <QString>

#include <optional>

// The lane a queued drop goes into.
enum class DropLane { main, vocal };

// None for a spelling other than "main" and "vocal".
[[nodiscard]] std::optional<DropLane> dropLaneFromWire(const QString& spelling);
