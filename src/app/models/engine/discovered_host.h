#pragma once

#include <QString>

#include <optional>

// An engine found on the local network by DNS-SD. Hosts are the same host
// when their instance names are the same, whatever address they resolved to.
class DiscoveredHost final {
public:
    // An empty event name, or one equal to the host name, is no event name;
    // an empty install id is no install id.
    DiscoveredHost(QString instanceName, QString address, int port, QString hostName, const std::optional<QString>& eventName,
                   const std::optional<QString>& installId);

    // Service name, ".", service type and ".local.".
    [[nodiscard]] const QString& instanceName() const { return _instanceName; }
    // An IPv4 address or a host name, never with a ":".
    [[nodiscard]] const QString& address() const { return _address; }
    [[nodiscard]] int port() const { return _port; }
    [[nodiscard]] const QString& hostName() const { return _hostName; }
    [[nodiscard]] const std::optional<QString>& eventName() const { return _eventName; }
    [[nodiscard]] const std::optional<QString>& installId() const { return _installId; }

    [[nodiscard]] QString wsAddress() const;
    [[nodiscard]] QString secondaryLabel() const;

    bool operator==(const DiscoveredHost& other) const { return _instanceName == other._instanceName; }

private:
    QString _instanceName;
    QString _address;
    int _port;
    QString _hostName;
    std::optional<QString> _eventName;
    std::optional<QString> _installId;
};

size_t qHash(const DiscoveredHost& host, size_t seed = 0);
