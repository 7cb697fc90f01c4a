#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A service instance as a DNS-SD browser reports it; the addresses and host
// name are known once it is resolved.
struct BrowsedService {
    // Where the platform browser saw the service, so it can resolve it again.
    struct Record {
        int interfaceIndex = -1;
        int protocol = -1;
        QString domain;
    };

    QString name;
    QString type;
    int port = 0;  // the SRV port
    QMap<QString, QString> txt;
    QStringList hostAddresses;
    std::optional<QString> hostName;
    Record record;

    // Name, ".", type and ".local.", e.g. 'Studio._quorbel._tcp.local.'.
    [[nodiscard]] QString instanceName() const
    {
        return name + QLatin1Char('.') + type + QStringLiteral(".local.");
    }
};
