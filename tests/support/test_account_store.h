#pragma once

#include "services/accounts/auth_api_error.h"
#include "state/account_store.h"

#include <QStringList>

// An account store whose state a test sets, and whose token refresh hands out
// the tokens it was given, one per refresh, then fails with "no_session".
class TestAccountStore final : public AccountStore {
public:
    void forgetState() { applyAccount(AccountStatus::unknown, std::nullopt); }
    void signOut() { applyAccount(AccountStatus::signedOut, std::nullopt); }
    void becomeGuest() { applyAccount(AccountStatus::guest, std::nullopt); }
    void signIn(QString userId, QString accessToken, QStringList refreshedTokens = {})
    {
        _refreshedTokens = std::move(refreshedTokens);
        setAccessToken(std::move(accessToken));
        applyAccount(AccountStatus::signedIn, std::move(userId));
    }

    [[nodiscard]] int refreshes() const { return _refreshes; }

protected:
    QCoro::Task<> refreshAccessToken() override
    {
        ++_refreshes;
        if (_refreshedTokens.isEmpty())
            throw AuthApiError::noSession();
        setAccessToken(_refreshedTokens.takeFirst());
        co_return;
    }

private:
    QStringList _refreshedTokens;
    int _refreshes = 0;
};
