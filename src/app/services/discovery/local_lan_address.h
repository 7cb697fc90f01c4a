#pragma once

#include <QString>

// Telling this computer's own addresses from the LAN's.
namespace LocalLanAddress {
// True when the part before the first ":" (trimmed, lower-cased) is empty
// (as for "::1"), "localhost" or "127.0.0.1": no other device is reached there.
[[nodiscard]] bool addressIsLoopbackHost(const QString& address);
}  // namespace LocalLanAddress
