/*
 * Converts roles to names and back, with the switch as the single source of the text. A new role
 * needs a switch case and an entry in kRoles, or looking up its name finds nothing.
 */
#include "state/arrival_role.h"

#include <array>

namespace {

constexpr std::array kRoles{ArrivalRole::host, ArrivalRole::join, ArrivalRole::remote, ArrivalRole::waiting};

}  // namespace

QString arrivalRoleName(ArrivalRole role)
{
    switch (role) {
    case ArrivalRole::host: return QStringLiteral("host");
    case ArrivalRole::join: return QStringLiteral("join");
    case ArrivalRole::remote: return QStringLiteral("remote");
    case ArrivalRole::waiting: return QStringLiteral("waiting");
    }
    return {};
}

std::optional<ArrivalRole> arrivalRoleNamed(const QString& name)
{
    for (const ArrivalRole role : kRoles) {
        if (arrivalRoleName(role) == name)
            return role;
    }
    return std::nullopt;
}
