#pragma once

#include <QString>

#include <stdexcept>

// A failure of the refresh-token vault: the operation ("read", "write",
// "delete", or the account store's own "verify"), what went wrong, and
// whether the stored token can never be read back, so retrying is useless.
// The message never holds the token. The text form is for logs only.
class TokenVaultError final : public std::runtime_error {
public:
    TokenVaultError(QString operation, QString message, bool permanent);

    [[nodiscard]] const QString& operation() const { return _operation; }
    [[nodiscard]] const QString& message() const { return _message; }
    [[nodiscard]] bool permanent() const { return _permanent; }

    // "TokenVaultError(<operation>: <message>[, permanent])"
    [[nodiscard]] QString toString() const;

private:
    QString _operation;
    QString _message;
    bool _permanent;
};
