#pragma once

#include <QCoroFwd>
#include <QString>

#include <optional>

// A way of signing in with Google on this platform. `obtainIdToken` yields
// the id token, none when the user declined, or fails with
// `GoogleSignInUnavailable`, `GoogleSignInBrowserFlowFailed` or the
// `AuthApiError` of the accounts service.
class GoogleSignInAdapter {
public:
    virtual ~GoogleSignInAdapter() = default;

    [[nodiscard]] virtual bool isAvailable() const = 0;
    // An id token without asking the user, or none.
    virtual QCoro::Task<std::optional<QString>> attemptSilentIdToken() = 0;
    virtual QCoro::Task<std::optional<QString>> obtainIdToken() = 0;
    // Forgets whatever the provider remembers of the last sign-in.
    virtual void clearCredentialState() = 0;
};
