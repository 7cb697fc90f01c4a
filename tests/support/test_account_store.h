#pragma once

#include "services/accounts/auth_api.h"
#include "state/account_store.h"
#include "support/memory_token_vault.h"

#include <QCoroTask>

#include <memory>

namespace TestSupport {
// Holds the parts a stand-in account store is made of, ahead of the store itself.
struct TestAccountStoreParts {
    MemoryTokenVault vault;
};
}  // namespace TestSupport

// An account store whose state a test sets directly, for screens that only
// read it. It reaches no cloud: its accounts client has no transport.
class TestAccountStore final : private TestSupport::TestAccountStoreParts, public AccountStore {
public:
    TestAccountStore()
        : AccountStore(Parts{AuthApi(QStringLiteral("http://127.0.0.1:9"), unreachableCloud), &vault, nullptr, nullptr, {}})
    {
    }

    void forgetState() { applyAccount(AccountStatus::unknown, std::nullopt); }
    void signOut() { applyAccount(AccountStatus::signedOut, std::nullopt); }
    void becomeGuest() { applyAccount(AccountStatus::guest, std::nullopt); }
    void signIn(QString userId) { applyAccount(AccountStatus::signedIn, std::move(userId)); }
    void signOutInvoluntarily(SignOutReason reason)
    {
        applyAccount(AccountStatus::signedOut, std::nullopt);
        queueSignOutNotice(reason);
    }

private:
    static QCoro::Task<AuthResponse> unreachableCloud(AuthRequest)
    {
        throw AuthApiError(QStringLiteral("network"));
        co_return AuthResponse{};
    }
};
