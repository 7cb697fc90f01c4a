#pragma once

#include "platform/method_channel_messenger.h"

#include <QString>
#include <QVariant>

class SecureStore;

// The host's answer on the token vault channel: `read`, `write` and `delete`
// of the account's refresh token, kept as one item of the desktop's secret
// store that holds the token's UTF-8 bytes and nothing else. An error reply
// carries `vault_error` or `vault_unrecoverable` (the item is there but can
// never be read back as a token) and a message that names the operation and
// the store's answer, never the token. Any other method is not implemented.
// Each call is answered once the store has answered it, in the order made.
class TokenVaultKeychain final {
public:
    static inline const QString kVaultError = QStringLiteral("vault_error");
    static inline const QString kVaultUnrecoverable = QStringLiteral("vault_unrecoverable");

    // `store` outlives this handler.
    explicit TokenVaultKeychain(SecureStore& store);
    // Takes the handler off the messenger it answers on.
    ~TokenVaultKeychain();
    TokenVaultKeychain(const TokenVaultKeychain&) = delete;
    TokenVaultKeychain& operator=(const TokenVaultKeychain&) = delete;

    // Answers the token vault channel on `messenger` from now on; `messenger`
    // outlives this handler.
    void registerOn(MethodChannelMessenger& messenger);

private:
    void handle(const QString& method, const QVariant& arguments, MethodChannelMessenger::Reply reply);

    SecureStore& _store;
    MethodChannelMessenger* _messenger = nullptr;
};
