/*
 * Turns an address text into a dial target, with a lenient split for texts the strict parser
 * refuses, and starts the link on it.
 */
#include "main/connect_with_settings.h"

#include "services/discovery/host_address_result.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/local_lan_address.h"
#include "services/engine_link/web_socket_service.h"

HostAddress dialTargetOf(const QString& address)
{
    if (const std::optional<HostAddress> parsed = parseHostAddress(address).address())
        return *parsed;
    const QStringList pieces = address.split(QLatin1Char(':'));
    // QStringList::value gives an empty string for a missing piece, so an empty or colon-free text
    // needs no index check.
    HostAddress target{pieces.value(0).trimmed(), HostAddress::kDefaultPort, false};
    bool isNumber = false;
    const int port = pieces.value(1).trimmed().toInt(&isNumber);
    if (pieces.size() > 1 && isNumber)
        target.port = port;
    return target;
}

void connectWithSettings(WebSocketService& link, HostIdentity& hostIdentity, const QString& address)
{
    const HostAddress target = dialTargetOf(address);
    // Set before the dial, so whatever the link does while connecting already finds the right
    // mark.
    hostIdentity.setTargetIsThisDevice(LocalLanAddress::addressIsLoopbackHost(address));
    link.connect(target.host, target.port);
}
