/*
 * Decides whether the engine is local, preferring its own report over a guess from its address.
 */
#include "services/support/engine_location.h"

#include "services/discovery/local_lan_address.h"

bool engineRunsOnThisComputer(std::optional<bool> isLoopback, const QString& engineUrl)
{
    // A reported false is final too; the address counts only while nothing is reported.
    if (isLoopback)
        return *isLoopback;
    // A blank address names no engine, so it must not pass as local.
    return !engineUrl.trimmed().isEmpty() && !LocalLanAddress::engineIsOnAnotherMachine(engineUrl);
}
