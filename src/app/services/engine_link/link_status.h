#pragma once

#include <QString>

// The connection status the rest of the application sees. Only "connected"
// counts as connected.
enum class LinkStatus { disconnected, reconnecting, connected };

// "disconnected", "reconnecting" or "connected".
[[nodiscard]] QString linkStatusText(LinkStatus status);
