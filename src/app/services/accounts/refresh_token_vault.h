#pragma once

#include <QCoroFwd>
#include <QString>

#include <optional>

// A place that keeps the account's one refresh token. Every failure is a
// `TokenVaultError`.
class RefreshTokenVault {
public:
    virtual ~RefreshTokenVault() = default;

    // Names the vault in log lines.
    [[nodiscard]] virtual QString name() const = 0;

    // The token, or none when the vault holds none.
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<void> write(QString token) = 0;
    // Done also when nothing was stored.
    virtual QCoro::Task<void> remove() = 0;
};
