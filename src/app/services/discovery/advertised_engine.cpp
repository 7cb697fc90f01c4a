/*
 * Turns a service found by browsing into a host record, either for the list of hosts or for
 * joining one known installation. Both ways choose a reachable address, settle the port through
 * portOf and give up when either is unusable. The listing hands passed-over addresses back to its
 * caller, while the join first matches the installation id and logs what it passed over.
 */
#include "services/discovery/advertised_engine.h"

#include "services/discovery/discovery_log_tags.h"
#include "services/discovery/host_address_choice.h"
#include "utils/app_log.h"

namespace {

bool isDialablePort(int port)
{
    return port >= 1 && port <= 65535;
}

// Treats an absent key and an empty value alike; a value of spaces is kept.
std::optional<QString> nonEmptyTxt(const BrowsedService& service, const QString& key)
{
    const auto found = service.txt.constFind(key);
    if (found == service.txt.cend() || found->isEmpty())
        return std::nullopt;
    return *found;
}

}  // namespace

// The advertised port wins when it is a decimal number from 1 to 65535, surrounding spaces
// allowed. With "70000" or "abc" the service's own port is returned instead, and that one is not
// checked here, so callers must test the result.
int AdvertisedEngine::portOf(const BrowsedService& service)
{
    const auto advertised = service.txt.constFind(QStringLiteral("mix_mgr_port"));
    if (advertised != service.txt.cend()) {
        bool parsed = false;
        const int port = advertised->trimmed().toInt(&parsed, 10);
        if (parsed && isDialablePort(port))
            return port;
    }
    return service.port;
}

std::optional<DiscoveredHost> AdvertisedEngine::listedHostOf(const BrowsedService& service, QStringList& unreachable)
{
    const HostAddressChoice choice = HostAddressChoice::choose(service.hostAddresses, service.hostName);
    // Appended before the check below, so the caller learns of passed-over addresses even when no
    // host results.
    unreachable.append(choice.passedOver);
    if (!choice.chosen)
        return std::nullopt;
    const auto hostName = service.txt.constFind(QStringLiteral("host_name"));
    const QString name = hostName != service.txt.cend() ? *hostName : service.name;
    const int port = portOf(service);
    if (!isDialablePort(port)) {
        AppLog::w(kMdnsLogTag, QStringLiteral("dropping ") + service.instanceName() + QStringLiteral(" — undialable port ")
                                + QString::number(port));
        return std::nullopt;
    }
    // The host drops an event name equal to its host name.
    return DiscoveredHost(service.instanceName(), *choice.chosen, port, name, nonEmptyTxt(service, QStringLiteral("event_name")),
                          nonEmptyTxt(service, QStringLiteral("install_id")));
}

std::optional<DiscoveredJoinHost> AdvertisedEngine::joinHostOf(const BrowsedService& service, const QString& installId)
{
    const QString advertisedId = service.txt.value(QStringLiteral("install_id")).trimmed();
    // An empty advertised id is rejected first, so it cannot match an empty id asked for. The
    // comparison is exact, including case.
    if (advertisedId.isEmpty() || advertisedId != installId)
        return std::nullopt;
    const HostAddressChoice choice = HostAddressChoice::choose(service.hostAddresses, service.hostName);
    // The id already matched at this point, so the log line concerns the very installation being
    // joined.
    if (!choice.chosen) {
        AppLog::i(kMdnsLogTag, QStringLiteral("join: ") + service.instanceName() + QStringLiteral(" advertises no address this device can reach"),
                  choice.passedOver.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    const int port = portOf(service);
    if (!isDialablePort(port)) {
        AppLog::w(kMdnsLogTag, QStringLiteral("join: dropping ") + service.instanceName() + QStringLiteral(" — undialable port ")
                                + QString::number(port));
        return std::nullopt;
    }
    return DiscoveredJoinHost{advertisedId, *choice.chosen, port, service.instanceName(),
                              nonEmptyTxt(service, QStringLiteral("event_name"))};
}
