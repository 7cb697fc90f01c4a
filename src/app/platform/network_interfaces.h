#pragma once

#include "platform/interface_address.h"

#include <QList>

#include <functional>

namespace NetworkInterfaces {
// Lists every address of every interface, in the system's order; may throw
// when the system cannot be asked. Tests put a list or a failure in its place.
using Enumerate = std::function<QList<InterfaceAddress>()>;

// The system's interfaces through Qt; never throws.
[[nodiscard]] QList<InterfaceAddress> allAddresses();
}  // namespace NetworkInterfaces
