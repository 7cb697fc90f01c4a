#pragma once

#include "platform/secure_random.h"
#include "services/accounts/auth_api.h"
#include "services/accounts/google_sign_in_adapter.h"

#include <functional>

class Clock;

// Google sign-in in the user's own browser: the authorization-code flow with
// PKCE (S256), the browser coming back to a one-shot receiver on 127.0.0.1,
// and the accounts service exchanging the code for Google's id token. It
// first checks that the service can exchange a code at all, so the user is
// never sent to consent in vain. Nothing is kept between sign-ins: each has a
// new port, state and verifier. Neither the code, the verifier nor the token
// is ever logged.
class DesktopLoopbackGoogleSignInAdapter final : public GoogleSignInAdapter {
public:
    static constexpr qint64 kBrowserTimeoutMs = 180'000;

    // Opens an address in the system browser; answers whether it did.
    using BrowserOpener = std::function<QCoro::Task<bool>(QString url)>;

    struct Settings {
        QString clientId;
        QString authBaseUrl;
        AuthApi api;
        AuthGet httpGet;
        BrowserOpener openInSystemBrowser;
        QString authorizationEndpoint;
        Clock* clock = nullptr;
        SecureRandom::Source random;
        qint64 timeoutMs = kBrowserTimeoutMs;
    };

    explicit DesktopLoopbackGoogleSignInAdapter(Settings settings) : _settings(std::move(settings)) {}

    // This build's client id, authorization endpoint and accounts service,
    // the system browser, the application's clock and the secure random source.
    [[nodiscard]] static Settings productionSettings();

    [[nodiscard]] bool isAvailable() const override { return true; }
    QCoro::Task<std::optional<QString>> attemptSilentIdToken() override;
    QCoro::Task<std::optional<QString>> obtainIdToken() override;
    void clearCredentialState() override {}

private:
    const Settings _settings;
};
