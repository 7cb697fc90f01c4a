/*
 * Builds a host found on the network, dropping optional texts that add nothing, and derives its
 * labels and hash from what is stored.
 */
#include "models/engine/discovered_host.h"

#include <QHash>

DiscoveredHost::DiscoveredHost(QString instanceName, QString address, int port, QString hostName,
                               const std::optional<QString>& eventName, const std::optional<QString>& installId)
    : _instanceName(std::move(instanceName))
    , _address(std::move(address))
    , _port(port)
    , _hostName(std::move(hostName))
{
    // Compares with the member because the hostName argument has already been moved from.
    if (eventName && !eventName->isEmpty() && *eventName != _hostName)
        _eventName = eventName;
    if (installId && !installId->isEmpty())
        _installId = installId;
}

QString DiscoveredHost::wsAddress() const
{
    return _address + QLatin1Char(':') + QString::number(_port);
}

QString DiscoveredHost::secondaryLabel() const
{
    // The event name is only kept when it differs from the host name.
    return _eventName ? _hostName : wsAddress();
}

// Hashes the instance name alone because equality compares nothing else; with the address mixed
// in, equal hosts could hash differently.
size_t qHash(const DiscoveredHost& host, size_t seed)
{
    return qHash(host.instanceName(), seed);
}
