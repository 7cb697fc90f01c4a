#pragma once

#include <QString>

#include <optional>

// What the engine could read of its computer's current Wi-Fi, for the guests'
// Wi-Fi code. The password is never logged.
struct HostWifi {
    bool available = false;  // the engine read the network
    QString ssid;            // empty when absent
    QString password;        // empty when absent or open
    std::optional<QString> reason;  // why not, when the engine said

    bool operator==(const HostWifi&) const = default;
};
