#pragma once

#include "state/sign_out_notice.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AccountStore;
class DeviceSigninBackend;
class GoogleSignInAdapter;
class OverlayHost;
class QWidget;

// The ways of signing in an account gate opened by the notice offers; each may be null.
struct AccountSignInWays {
    GoogleSignInAdapter* google = nullptr;
    DeviceSigninBackend* deviceSignin = nullptr;
};

// Turns the account store's notice of a sign-out the user did not ask for
// into a banner across the top of the window, with "Dismiss" and "Sign in".
// One banner at most: a new notice replaces it, a cleared one takes it away.
class SignedOutNotice final : public QObject {
    Q_OBJECT

public:
    static inline const QString kKey = QStringLiteral("account-signed-out-notice");
    static inline const QString kDismissKey = QStringLiteral("account-signed-out-notice-dismiss");
    static inline const QString kSignInKey = QStringLiteral("account-signed-out-notice-sign-in");

    // Shows `page` as a full page over the window until it is deleted.
    using PushPage = std::function<void(QWidget* page)>;

    // `store` may be null.
    SignedOutNotice(AccountStore* store, OverlayHost& overlay, PushPage pushPage, AccountSignInWays ways = {},
                    QObject* parent = nullptr);

    // The banner's text for a reason.
    [[nodiscard]] static QString textFor(SignOutReason reason);

private:
    void synchronise();
    void apply();
    void signIn(const SignOutNotice& notice);

    QPointer<AccountStore> _store;
    QPointer<OverlayHost> _overlay;
    PushPage _pushPage;
    AccountSignInWays _ways;
    std::optional<SignOutNotice> _shown;
    bool _applyPending = false;
};
