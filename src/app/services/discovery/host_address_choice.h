#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The address to dial out of those a service advertises, and the ones passed
// over on the way to it.
struct HostAddressChoice {
    std::optional<QString> chosen;
    QStringList passedOver;

    // The first IPv4 address another device could reach; IPv6 and
    // unreachable addresses before it are passed over, later ones are not
    // looked at. With none, the advertised host name (without trailing dots)
    // when it could be reached, and every address is passed over.
    [[nodiscard]] static HostAddressChoice choose(const QStringList& addresses, const std::optional<QString>& hostName);
};
