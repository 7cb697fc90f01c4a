/*
 * Filters the system's address list in its order; with only loopback or IPv6 addresses the result
 * is empty.
 */
#include "platform/own_ipv4_addresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

QStringList OwnIpv4Addresses::read()
{
    QStringList addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            addresses.append(address.toString());
    }
    return addresses;
}
