#pragma once

#include "services/accounts/auth_api.h"
#include "services/accounts/google_sign_in_adapter.h"
#include "services/accounts/http_auth_transport.h"
#include "services/pairing/pairing_credential_store.h"
#include "state/account_store.h"
#include "support/fake_secure_store.h"
#include "support/loopback_http_server.h"
#include "support/memory_preference_store.h"
#include "support/memory_token_vault.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

namespace TestSupport {

// A Google sign-in that hands out no token and counts the times its
// credential state was cleared.
class CountingGoogleSignIn final : public GoogleSignInAdapter {
public:
    [[nodiscard]] bool isAvailable() const override { return true; }
    QCoro::Task<std::optional<QString>> attemptSilentIdToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> obtainIdToken() override { co_return std::nullopt; }
    void clearCredentialState() override { ++clears; }

    int clears = 0;
};

// The answer the accounts service gives to a sign-in or refresh.
inline QByteArray accountSessionBody(const QString& accessToken, const QString& refreshToken,
                                     const std::optional<QString>& userId = std::nullopt)
{
    QByteArray body = R"({"access_token":")" + accessToken.toUtf8() + R"(","refresh_token":")" + refreshToken.toUtf8()
        + R"(","expires_in":3600)";
    if (userId)
        body += R"(,"user_id":")" + userId->toUtf8() + '"';
    return body + '}';
}

// The real account store on a vault, preferences, pairing store and Google
// sign-in in memory, with the accounts service on a loopback server.
struct AccountStoreRig {
    static inline const QString kGuid = QStringLiteral("a1111111-2222-4333-8444-555555555555");
    static inline const QByteArray kRefreshPath = "/v1/token/refresh";

    LoopbackHttpServer cloud;
    MemoryTokenVault vault;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    FakeSecureStore secrets;
    PairingCredentialStore pairing{*preferences, secrets};
    CountingGoogleSignIn google;
    AccountStore store{AccountStore::Parts{AuthApi(cloud.baseUrl(), httpAuthTransport()), &vault, &pairing, &google,
                                           [] { return kGuid; }}};

    void load() { TestSupport::run(store.load(preferences)); }
    // Loads, then signs in by e-mail code as `userId` holding `accessToken`;
    // each later refresh is answered with the next of `refreshedTokens`.
    void signIn(const QString& userId, const QString& accessToken, const QStringList& refreshedTokens = {})
    {
        if (store.status() == AccountStatus::unknown)
            load();
        cloud.answerNextAt("/v1/otp/verify", {200, accountSessionBody(accessToken, QStringLiteral("refresh-0"), userId)});
        for (int i = 0; i < refreshedTokens.size(); ++i)
            answerRefresh(refreshedTokens[i], QStringLiteral("refresh-%1").arg(i + 1));
        cloud.answerNextAt("/v1/account/identities", {200, R"({"account":{"email":"a@b.c","is_private_email":false}})"});
        TestSupport::run(store.signInWithCode(QStringLiteral("123456"), QStringLiteral("a@b.c")));
        // The e-mail display is fetched after every sign-in; waiting for it keeps later requests in their order.
        TestSupport::waitUntil([this] { return store.accountDisplay().has_value(); });
    }
    void answerRefresh(const QString& accessToken, const QString& refreshToken)
    {
        cloud.answerNextAt(kRefreshPath, {200, accountSessionBody(accessToken, refreshToken)});
    }
    [[nodiscard]] int refreshes() const { return cloud.requestsTo(kRefreshPath); }
};

}  // namespace TestSupport
