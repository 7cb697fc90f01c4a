#include "state/account_store.h"

#include "platform/preference_store.h"
#include "utils/app_log.h"

#include <QCoroTask>

AccountStore::AccountStore(QObject* parent)
    : ChangeNotifier(parent)
{
}

void AccountStore::applyAccount(AccountStatus status, std::optional<QString> userId)
{
    const bool changed = status != _status || userId != _userId;
    _status = status;
    _userId = std::move(userId);
    if (changed)
        notifyChanged();
}

QCoro::Task<> AccountStore::refreshAccessToken()
{
    throw AuthApiError::noSession();
    co_return;
}

QCoro::Task<> AccountStore::load(std::shared_ptr<PreferenceStore> preferences)
{
    setAndNotify(_settingsUnreadable, false);
    if (const std::optional<QString> error = preferences ? preferences->openError() : QStringLiteral("no preference store")) {
        AppLog::e(QStringLiteral("account"), QStringLiteral("Saved account settings could not be read"), *error);
        _settingsUnreadable = true;
        notifyChanged();
        co_return;
    }
    const std::optional<QString> guid = preferences->getString(kGuidKey);
    std::optional<QString> userId = preferences->getString(kUserIdKey);
    const bool hostBound = preferences->getBool(kHostBoundKey).value_or(false);
    if (hostBound && userId) {
        applyAccount(AccountStatus::signedIn, std::move(userId));
        co_return;
    }
    applyAccount(guid ? AccountStatus::guest : AccountStatus::signedOut, std::nullopt);
}
