/*
 * Flattens the system's interfaces into pairs of interface name and address. An interface with two
 * addresses gives two entries under the same name, and one without addresses gives none.
 */
#include "platform/network_interfaces.h"

#include <QNetworkInterface>

QList<InterfaceAddress> NetworkInterfaces::allAddresses()
{
    QList<InterfaceAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
            addresses.append(InterfaceAddress{networkInterface.name(), entry.ip()});
    }
    return addresses;
}
