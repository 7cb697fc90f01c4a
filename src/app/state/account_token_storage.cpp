/*
 * Carries out the storage steps for the refresh token across two places, the vault and the
 * preferences. The steps share no state; each works on the stores it is handed and ends by passing
 * its preference changes through writePreferences. Vault errors are caught and logged, while
 * preference errors are thrown to the caller once the remaining writes have been tried. When a
 * token is stored or moved, the vault is written before the legacy key is removed, so a failure
 * between the two never loses the only saved copy.
 */
#include "state/account_token_storage.h"

#include "platform/preference_store.h"
#include "services/accounts/refresh_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "state/account_store.h"
#include "utils/app_log.h"

#include <QCoroTask>

#include <stdexcept>

namespace {

const QString kTokenStorageTag = QStringLiteral("account");

}  // namespace

namespace AccountTokenStorage {

QCoro::Task<void> writePreferences(std::shared_ptr<PreferenceStore> preferences,
                                   std::vector<PreferenceWrite> writes)
{
    std::optional<QString> firstFailure;
    for (PreferenceWrite& write : writes) {
        // Copied because the failure message needs the key after the write.
        const QString key = write.first;
        QCoro::Task<PreferenceWriteResult> writing = preferences->write(key, std::move(write.second));
        const PreferenceWriteResult result = co_await writing;
        if (!result.ok() && !firstFailure)
            firstFailure = QStringLiteral("could not save ") + key + QStringLiteral(": ") + *result.error;
    }
    if (firstFailure)
        throw std::runtime_error(firstFailure->toStdString());
}

QCoro::Task<void> storeRefreshToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                    QString token, std::vector<PreferenceWrite> alsoWrite)
{
    bool inVault = false;
    try {
        QCoro::Task<void> writing = vault->write(token);
        co_await writing;
        inVault = true;
    } catch (const TokenVaultError& error) {
        AppLog::e(kTokenStorageTag,
                  QStringLiteral("could not write the refresh token to ") + vault->name()
                      + QStringLiteral(" — the session lasts until the app quits"),
                  error.toString());
    }
    // A token an older version left in the preferences goes only once the
    // vault holds one; a refused token is never written there in its place.
    if (inVault)
        alsoWrite.insert(alsoWrite.begin(), {AccountStore::kLegacyRefreshTokenKey, std::nullopt});
    // With one extra key to write, a stored token gives two writes, the legacy removal first;
    // after a vault failure only the extra key is written.
    QCoro::Task<void> writing = writePreferences(std::move(preferences), std::move(alsoWrite));
    co_await writing;
}

QCoro::Task<void> removeRefreshToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                     std::vector<PreferenceWrite> alsoWrite)
{
    // The result is held back until the end, so a failure here does not stop the vault copy from
    // being deleted.
    QCoro::Task<PreferenceWriteResult> removingLegacy = preferences->remove(AccountStore::kLegacyRefreshTokenKey);
    const PreferenceWriteResult legacyRemoved = co_await removingLegacy;
    try {
        QCoro::Task<void> removing = vault->remove();
        co_await removing;
    } catch (const TokenVaultError& error) {
        AppLog::e(kTokenStorageTag, QStringLiteral("could not delete the refresh token from ") + vault->name(),
                  error.toString());
    }
    QCoro::Task<void> writing = writePreferences(std::move(preferences), std::move(alsoWrite));
    co_await writing;
    // Reached only if the writes above succeeded; when both fail, the caller sees the error from
    // writePreferences.
    if (!legacyRemoved.ok())
        throw std::runtime_error(("could not remove the legacy refresh token: " + *legacyRemoved.error).toStdString());
}

QCoro::Task<void> moveLegacyToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                  QString token)
{
    try {
        QCoro::Task<void> writing = vault->write(token);
        co_await writing;
        QCoro::Task<std::optional<QString>> reading = vault->read();
        const std::optional<QString> readBack = co_await reading;
        // A mismatch, or nothing read back, is thrown as a vault error so that the handler below
        // treats it like a failed write and the legacy key stays.
        if (readBack != token)
            throw TokenVaultError(QStringLiteral("verify"), QStringLiteral("read-back did not match"), false);
        AppLog::i(kTokenStorageTag, QStringLiteral("refresh token moved into ") + vault->name());
    } catch (const TokenVaultError& error) {
        AppLog::e(kTokenStorageTag,
                  QStringLiteral("could not move the refresh token into ") + vault->name()
                      + QStringLiteral(" — it stays where it was until a later start can move it"),
                  error.toString());
        co_return;
    }
    QCoro::Task<void> writing =
        writePreferences(std::move(preferences), {{AccountStore::kLegacyRefreshTokenKey, std::nullopt}});
    co_await writing;
}

}  // namespace AccountTokenStorage
