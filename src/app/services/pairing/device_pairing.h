#pragma once

#include <QString>

// A pairing with the host's engine: its id, the secret that answers the
// engine's challenges, and the account it was made for. The text form never
// shows the secret, and nothing may log or show it.
struct DevicePairing {
    QString pairingId;
    QString pairingSecret;
    QString account;

    bool operator==(const DevicePairing&) const = default;

    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("DevicePairing(") + pairingId + QStringLiteral(", account ") + account + u')';
    }
};
