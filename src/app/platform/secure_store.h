#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// One item of the desktop's secret store: its schema name and account.
// Items are labelled with the schema name, then the account.
struct SecureItemName {
    QString schema;
    QString account;

    bool operator==(const SecureItemName&) const = default;
};

// The items this application keeps in the secret store.
namespace SecureItems {
inline const SecureItemName kRefreshToken{QStringLiteral("com.quorbel.app.refresh-token"), QStringLiteral("refresh_token_v1")};
inline const SecureItemName kPairingSecret{QStringLiteral("com.quorbel.app.pairing-secret"), QStringLiteral("v1")};
inline const SecureItemName kGuestWifiPassword{QStringLiteral("com.quorbel.app.guest-wifi-password"), QStringLiteral("v1")};
}  // namespace SecureItems

// How a secret store call ended. `noItem` is only ever a read's answer, and
// never stands for a store that is locked or unavailable.
enum class SecureStoreStatus { done, noItem, locked, unavailable, failed };

// The error the store reported for `failed`: its domain and code.
struct SecureStoreError {
    QString domain;
    int code = 0;
    QString message;
};

struct SecureStoreAnswer {
    SecureStoreStatus status = SecureStoreStatus::done;
    QByteArray value;  // the secret, for a read that found it
    std::optional<SecureStoreError> error;

    [[nodiscard]] bool found() const { return status == SecureStoreStatus::done && !value.isNull(); }
};

// The desktop's secret store, behind a seam so tests put a fake in its place.
// Calls answer on the caller's thread, in the order they were made; nothing
// is ever kept anywhere else in clear.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // `mayPrompt` false: a locked store answers `locked` instead of asking to unlock.
    virtual QCoro::Task<SecureStoreAnswer> read(SecureItemName item, bool mayPrompt = true) = 0;
    virtual QCoro::Task<SecureStoreAnswer> write(SecureItemName item, QByteArray secret) = 0;
    // Removing an item that is not there is done.
    virtual QCoro::Task<SecureStoreAnswer> remove(SecureItemName item) = 0;
};
