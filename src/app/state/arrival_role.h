#pragma once

#include <QString>

#include <optional>

// How this computer will be used, in this order: it runs the mix, joins
// someone else's mix as a guest, controls another computer's engine, or
// waits for a computer to run the mix. Stored by its name.
enum class ArrivalRole { host, join, remote, waiting };

[[nodiscard]] QString arrivalRoleName(ArrivalRole role);
// The role whose name is exactly `name`; none for any other text.
[[nodiscard]] std::optional<ArrivalRole> arrivalRoleNamed(const QString& name);
