/*
 * Supplies a stand-alone account for pictures: an in-memory vault, an account store built on it,
 * and a profile that joins both with a preferences file in a temporary folder. ShotProfile loads
 * the account in its constructor, so the store has been loaded by the time a caller sees it.
 */
#pragma once

#include "platform/json_file_preference_store.h"
#include "services/accounts/auth_api.h"
#include "services/accounts/http_auth_transport.h"
#include "services/accounts/refresh_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "state/account_store.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <memory>

// A keyring that holds nothing, or that is locked and answers every read with a failure.
class ShotVault final : public RefreshTokenVault {
public:
    explicit ShotVault(bool locked) : _locked(locked) {}
    [[nodiscard]] QString name() const override { return QStringLiteral("keychain"); }
    QCoro::Task<std::optional<QString>> read() override
    {
        // Thrown inside a coroutine, the error reaches the caller when the task is awaited, not at
        // the call.
        if (_locked)
            throw TokenVaultError(QStringLiteral("read"), QStringLiteral("the keyring is locked"), false);
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString) override { co_return; }
    QCoro::Task<void> remove() override { co_return; }

private:
    bool _locked;
};

// An account store on its own preferences, reaching no accounts service.
class ShotAccount final : public AccountStore {
public:
    ShotAccount(RefreshTokenVault& vault)
        : AccountStore(Parts{AuthApi(QStringLiteral("http://127.0.0.1:9"), httpAuthTransport()), &vault, nullptr,
                             nullptr, [] { return QStringLiteral("a0000000-0000-4000-8000-000000000002"); }})
    {
    }
    using AccountStore::queueSignOutNotice;
};

struct ShotProfile {
    explicit ShotProfile(bool lockedKeyring, bool wasSignedIn = false)
        : vault(lockedKeyring)
        , preferences(std::make_shared<JsonFilePreferenceStore>(folder.filePath(QStringLiteral("prefs.json"))))
        , account(vault)
    {
        // The user id has to be stored before the load below, which is handed the same
        // preferences. waitFor blocks until each task is done, which keeps the two in order.
        if (wasSignedIn)
            QCoro::waitFor(preferences->setString(AccountStore::kUserIdKey, QStringLiteral("user-1")));
        QCoro::waitFor(account.load(preferences));
    }

    // Comes first because the preferences path is built from it; it is also destroyed last, which
    // removes the folder.
    QTemporaryDir folder;
    ShotVault vault;
    std::shared_ptr<JsonFilePreferenceStore> preferences;
    ShotAccount account;
};
