#pragma once

#include "platform/method_channel.h"
#include "services/accounts/refresh_token_vault.h"

#include <memory>

class MethodChannelMessenger;

// The application's side of the host's token vault channel: `read`, `write`
// (arguments {"token": token}) and `delete`. An error reply with code C and
// message M becomes a `TokenVaultError` whose message is "C: M", permanent
// for "vault_unrecoverable"; a host that answers no vault makes every call
// fail, not permanently, with "no native vault in this build: …". It never
// retries and never logs.
class ChannelTokenVault final : public RefreshTokenVault {
public:
    static inline const QString kKeychainName = QStringLiteral("keychain");

    ChannelTokenVault(QString name, MethodChannel channel);

    [[nodiscard]] QString name() const override { return _name; }
    [[nodiscard]] const MethodChannel& channel() const { return _channel; }

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString token) override;
    QCoro::Task<void> remove() override;

private:
    const QString _name;
    const MethodChannel _channel;
};

// The vault the account keeps its refresh token in: "keychain", on the token
// vault channel of `messenger`.
[[nodiscard]] std::unique_ptr<RefreshTokenVault> defaultRefreshTokenVault(MethodChannelMessenger* messenger);
