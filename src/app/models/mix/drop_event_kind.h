#pragma once

#include <QString>

#include <optional>

// What became of a queued drop.
enum class DropEventKind { fulfilled, skipped, expired };

// None for a spelling other than "fulfilled", "skipped" and "expired".
[[nodiscard]] std::optional<DropEventKind> dropEventKindFromWire(const QString& spelling);
