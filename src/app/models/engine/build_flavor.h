#pragma once

#include <QString>

#include <optional>

// How a build was distributed; the wire name is the value's name.
enum class BuildFlavor { store, direct, dev, unknown };

[[nodiscard]] QString buildFlavorWireName(BuildFlavor flavor);
// The flavour with that wire name; `unknown` for anything else and for none.
[[nodiscard]] BuildFlavor buildFlavorFromWire(const std::optional<QString>& value);
