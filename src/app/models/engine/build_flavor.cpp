/*
 * Converts build flavours to and from their wire names. Reading compares against the names that
 * writing produces, so the spellings are kept in one place.
 */
#include "models/engine/build_flavor.h"

#include <array>

QString buildFlavorWireName(BuildFlavor flavor)
{
    switch (flavor) {
    case BuildFlavor::store: return QStringLiteral("store");
    case BuildFlavor::direct: return QStringLiteral("direct");
    case BuildFlavor::dev: return QStringLiteral("dev");
    case BuildFlavor::unknown: return QStringLiteral("unknown");
    }
    // Only a value outside the enum gets here.
    return QStringLiteral("unknown");
}

BuildFlavor buildFlavorFromWire(const std::optional<QString>& value)
{
    if (!value)
        return BuildFlavor::unknown;
    // A new flavour must be added to this list as well, or its name reads back as unknown.
    // `unknown` can be left out because the fallback already gives it.
    for (const BuildFlavor flavor : std::array{BuildFlavor::store, BuildFlavor::direct, BuildFlavor::dev}) {
        if (buildFlavorWireName(flavor) == *value)
            return flavor;
    }
    return BuildFlavor::unknown;
}
