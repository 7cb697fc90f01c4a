#pragma once

#include <QString>

// Why the saved refresh token could not be read from its vault.
struct VaultReadFailure {
    QString vault;           // the vault's name, "keychain"
    bool permanent = false;  // retrying cannot help
    QString message;

    // "VaultReadFailure(<vault>, permanent|retryable: <message>)"
    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("VaultReadFailure(") + vault + QStringLiteral(", ")
            + (permanent ? QStringLiteral("permanent") : QStringLiteral("retryable")) + QStringLiteral(": ") + message
            + u')';
    }

    bool operator==(const VaultReadFailure&) const = default;
};
