#pragma once

#include "models/engine/discovered_host.h"
#include "services/discovery/discovery_failure.h"

#include <QList>
#include <QStringList>

#include <optional>

// What one browse of the LAN found: the engines to offer, in the order they
// were first seen, the advertised addresses this device cannot use, and why
// the browse failed, if it did (hosts found before the failure are kept).
struct DiscoveryOutcome {
    QList<DiscoveredHost> hosts;
    QStringList unreachable;
    std::optional<DiscoveryFailure> failure;

    // Splits built hosts into those to offer and the addresses of those
    // whose address is obviously unreachable; no failure.
    [[nodiscard]] static DiscoveryOutcome partition(const QList<DiscoveredHost>& hosts);
};
