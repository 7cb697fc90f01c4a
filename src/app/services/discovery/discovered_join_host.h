#pragma once

#include <QString>

#include <optional>

// A host found for a join, or made from a typed or known address.
struct DiscoveredJoinHost {
    static inline const QString kDirectJoinInstance = QStringLiteral("direct-join");

    QString installId;
    QString address;
    int port = 0;
    QString instanceName;
    std::optional<QString> eventName;

    // The event name is not compared.
    bool operator==(const DiscoveredJoinHost& other) const
    {
        return installId == other.installId && address == other.address && port == other.port
               && instanceName == other.instanceName;
    }
    [[nodiscard]] QString addressAndPort() const { return address + QLatin1Char(':') + QString::number(port); }
};
