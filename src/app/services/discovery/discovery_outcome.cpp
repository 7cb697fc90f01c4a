/*
 * Sorts hosts by reachability in one pass; both lists keep the input order, and `failure` stays
 * unset.
 */
#include "services/discovery/discovery_outcome.h"

#include "services/discovery/host_address.h"

DiscoveryOutcome DiscoveryOutcome::partition(const QList<DiscoveredHost>& hosts)
{
    DiscoveryOutcome outcome;
    for (const DiscoveredHost& host : hosts) {
        if (isObviouslyUnreachableHost(host.address()))
            outcome.unreachable.append(host.address());
        else
            outcome.hosts.append(host);
    }
    return outcome;
}
