#include "state/account_store.h"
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
