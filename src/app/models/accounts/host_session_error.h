#pragma once

#include "models/accounts/host_account_state.h"

#include <QString>

#include <optional>

// The engine on this computer refused an account action, or the action never
// reached it. The text form is for logs only.
struct HostSessionError {
    QString code;
    std::optional<QString> message;
    // The engine's account state that came with the refusal.
    std::optional<HostAccountState> state;
    // The refusal said this application's sign-in was revoked.
    bool appFamilyRevoked = false;

    [[nodiscard]] bool isTransient() const
    {
        return code == QStringLiteral("auth_unavailable") || code == QStringLiteral("transport");
    }
    // "HostSessionError(<code>[: <message>])"
    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("HostSessionError(") + code + (message ? QStringLiteral(": ") + *message : QString())
            + u')';
    }
};
