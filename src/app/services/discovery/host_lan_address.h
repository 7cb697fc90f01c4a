#pragma once

#include <QString>

// One IPv4 address of this computer and the interface that carries it.
struct HostLanAddress {
    QString address;
    QString interfaceName;

    // "address:port".
    [[nodiscard]] QString withPort(int port) const { return address + QLatin1Char(':') + QString::number(port); }

    friend bool operator==(const HostLanAddress&, const HostLanAddress&) = default;
};
