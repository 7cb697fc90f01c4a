/*
 * Builds a check that runs a new search on each call and reduces its result to whether a host was
 * found.
 */
#include "services/discovery/mdns_presence.h"

#include "services/discovery/host_discovery_service.h"

#include <QCoroTask>

namespace {

constexpr qint64 kPresenceTimeoutMs = 4'000;

// Takes its factory and id by value, so the search can outlast the check that started it; the
// clock must outlive both.
QCoro::Task<bool> findHostOnLan(ServiceBrowserFactory factory, Clock* clock, QString hostInstallId)
{
    const HostDiscoveryService discovery(std::move(factory), *clock);
    QCoro::Task<std::optional<DiscoveredJoinHost>> finding = discovery.findByInstallId(hostInstallId, kPresenceTimeoutMs);
    const std::optional<DiscoveredJoinHost> found = co_await finding;
    co_return found.has_value();
}

}  // namespace

PresenceCheck mdnsPresence(ServiceBrowserFactory factory, Clock& clock)
{
    return [factory = std::move(factory), clock = &clock](QString hostInstallId) {
        return findHostOnLan(factory, clock, std::move(hostInstallId));
    };
}
