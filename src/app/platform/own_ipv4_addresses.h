#pragma once

#include <QStringList>

namespace OwnIpv4Addresses {
// This computer's IPv4 addresses on all its interfaces, link-local ones
// included and loopback ones left out, as dotted texts.
[[nodiscard]] QStringList read();
}  // namespace OwnIpv4Addresses
