/*
 * Builds the text of a failure kind, such as "SystemicFailureKind.network", from a shared prefix
 * and one name per case.
 */
#include "models/onboarding/systemic_failure_kind.h"

QString systemicFailureKindText(SystemicFailureKind kind)
{
    const auto named = [](const char* name) { return QStringLiteral("SystemicFailureKind.") + QLatin1String(name); };
    switch (kind) {
    case SystemicFailureKind::install:
        return named("install");
    case SystemicFailureKind::network:
        return named("network");
    case SystemicFailureKind::cloudDelivery:
        return named("cloudDelivery");
    case SystemicFailureKind::unknown:
        return named("unknown");
    }
    // Reached only by a value outside the enumeration, since each listed kind returns above.
    return named("unknown");
}
