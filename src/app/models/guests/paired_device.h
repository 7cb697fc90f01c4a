#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One device paired with this engine, as the host's settings list it.
struct PairedDevice {
    QString pairingId;
    std::optional<QString> deviceGuid;
    std::optional<QDateTime> created;   // local time
    std::optional<QDateTime> lastSeen;  // local time
    bool stale = false;                 // as the engine judges it

    bool operator==(const PairedDevice&) const = default;
};
