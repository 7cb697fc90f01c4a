/*
 * Turns the store's recorded sign-out notice into a banner with Dismiss and Sign in actions. Store
 * changes go through synchronise(), which defers to apply(); apply() compares the notice with
 * _shown, the last one handled, and replaces or removes the banner. Both actions dismiss the
 * notice in the store, and Sign in may then push a sign-in page.
 */
#include "widgets/account/signed_out_notice.h"

#include "generated/product_copy.h"
#include "state/account_store.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/overlay/overlay_host.h"

#include <QTimer>

#include <memory>

SignedOutNotice::SignedOutNotice(AccountStore* store, OverlayHost& overlay, PushPage pushPage, AccountSignInWays ways,
                                 QObject* parent)
    : QObject(parent)
    , _store(store)
    , _overlay(&overlay)
    , _pushPage(std::move(pushPage))
    , _ways(ways)
{
    if (store)
        connect(store, &AccountStore::changed, this, &SignedOutNotice::synchronise);
    synchronise();
}

QString SignedOutNotice::textFor(SignOutReason reason)
{
    switch (reason) {
    case SignOutReason::expired: return QStringLiteral("Your sign-in expired. You're signed out on this device.");
    case SignOutReason::accountDeleted:
        return QStringLiteral("Your account was deleted. You're signed out on this device.");
    case SignOutReason::accountSuspended: return ProductCopy::accountSignedOutSuspended();
    case SignOutReason::signedOutOnComputer: return QStringLiteral("This computer was signed out of your account.");
    }
    // Reached only by a value outside the listed reasons, which yields an empty message.
    return {};
}

void SignedOutNotice::synchronise()
{
    // Applied after the next frame, so a notice recorded while the window is
    // still being built shows once it is drawn.
    if (_applyPending)
        return;
    // Several store changes before the timer fires collapse into one apply(), which reads the
    // store's latest notice.
    _applyPending = true;
    QTimer::singleShot(0, this, [this] {
        _applyPending = false;
        apply();
    });
}

void SignedOutNotice::apply()
{
    const std::optional<SignOutNotice> notice = _store ? _store->signOutNotice() : std::nullopt;
    // Unrelated store changes end here, so an unchanged notice does not bring its banner up again.
    if (notice == _shown)
        return;
    OverlayHost* overlay = _overlay;
    // Returning before _shown is updated leaves the notice unhandled, so a later call would try it
    // again.
    if (!overlay)
        return;
    if (_shown) {
        // The overlay is shared, so the current banner is hidden only if it carries this notice's
        // key; another banner stays.
        if (QWidget* banner = overlay->currentBanner(); banner && banner->objectName() == kKey)
            overlay->hideCurrentBanner();
    }
    _shown = notice;
    if (!notice)
        return;
    // The actions capture this copy, so a click dismisses the notice the banner displayed, even if
    // the store has recorded another since.
    const SignOutNotice shown = *notice;
    Banner banner;
    banner.message = textFor(shown.reason);
    banner.key = kKey;
    banner.icon = ThemeIcon::warning;
    banner.iconColor = Palette::kWarning;
    banner.actions = {
        OverlayAction{QStringLiteral("Dismiss"), kDismissKey, Palette::kAccent,
                      [this, shown] {
                          if (_store)
                              _store->dismissSignOutNotice(shown);
                      }},
        OverlayAction{QStringLiteral("Sign in"), kSignInKey, Palette::kAccent, [this, shown] { signIn(shown); }},
    };
    overlay->showBanner(std::move(banner));
}

// Dismisses the notice first, whether or not a page follows. No page is pushed when the store is
// already signed in or no push function was given.
void SignedOutNotice::signIn(const SignOutNotice& notice)
{
    AccountStore* store = _store;
    if (!store)
        return;
    store->dismissSignOutNotice(notice);
    if (store->status() == AccountStatus::signedIn || !_pushPage)
        return;
    // The page closes itself once signed in; it does not exist yet when its callback is made.
    auto page = std::make_shared<QPointer<QWidget>>();
    AccountGatePage::Options options;
    options.title = QStringLiteral("Sign in");
    options.deviceSignin = _ways.deviceSignin;
    // The callback shares the holder filled in below, and the QPointer inside turns null if the
    // page is destroyed earlier. Deletion is deferred because the page itself makes this call and
    // may still be running its own code.
    options.onDone = [page] {
        if (*page)
            (*page)->deleteLater();
    };
    auto* gate = new AccountGatePage(*store, _ways.google, std::move(options));
    *page = gate;
    _pushPage(gate);
}
