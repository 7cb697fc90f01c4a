#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// A failure of the cloud accounts service, or of the account store's own
// checks: a machine code ("unauthorized", "no_session", …), the HTTP status
// when there was one, and an optional detail. The text form is for logs only.
class AuthApiError final : public std::runtime_error {
public:
    explicit AuthApiError(QString error, std::optional<int> status = std::nullopt,
                          std::optional<QString> detail = std::nullopt);

    static AuthApiError unauthorized() { return AuthApiError(QStringLiteral("unauthorized"), 401); }
    static AuthApiError noSession() { return AuthApiError(QStringLiteral("no_session")); }

    [[nodiscard]] const QString& error() const { return _error; }
    [[nodiscard]] std::optional<int> status() const { return _status; }
    [[nodiscard]] const std::optional<QString>& detail() const { return _detail; }

private:
    QString _error;
    std::optional<int> _status;
    std::optional<QString> _detail;
};
