/*
 * Shows four account screens in turn and saves a picture of each. Every block builds its own
 * profile, brings up a page or banner, saves it and clears the screen before the profile goes. A
 * failed save is remembered while the run goes on, but a screen that never reaches its expected
 * state ends the run through ShotSteps::fail().
 */
#include "account_shots.h"

#include "shot_account.h"

#include "platform/json_file_preference_store.h"
#include "services/accounts/auth_api.h"
#include "services/accounts/engine_device_signin.h"
#include "services/accounts/http_auth_transport.h"
#include "services/accounts/link_host_session.h"
#include "services/accounts/refresh_token_vault.h"
#include "services/accounts/token_vault_error.h"
#include "shot_session.h"
#include "shot_steps.h"
#include "state/account_store.h"
#include "widgets/account/account_gate_page.h"
#include "widgets/account/device_signin_panel.h"
#include "widgets/account/signed_out_notice.h"
#include "widgets/overlay/overlay_host.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QTemporaryDir>

#include <memory>

namespace {

AccountGatePage::Options firstRunChoice()
{
    AccountGatePage::Options options;
    options.offerGuest = true;
    // co_return makes the empty lambda a coroutine, so it yields a task that finishes without
    // doing anything.
    options.onJoinMix = []() -> QCoro::Task<void> { co_return; };
    return options;
}

}  // namespace

bool takeAccountShots(ShotSession& session)
{
    // Combined with &= below, which does not short-circuit, so later pictures are still taken
    // after a failed save.
    bool saved = true;
    {
        ShotProfile profile(false);
        session.showPage(new AccountGatePage(profile.account, nullptr, firstRunChoice()));
        saved &= session.save(QStringLiteral("account-gate"));
        // Replaces the gate page while the account it was given still exists.
        session.showPage(ShotSteps::darkPage());
    }
    {
        ShotProfile profile(true, true);
        // Without a read failure the picture would lack the state it is named for.
        if (!profile.account.vaultReadFailure())
            return ShotSteps::fail("the locked keyring left no read failure");
        session.showPage(new AccountGatePage(profile.account, nullptr, firstRunChoice()));
        saved &= session.save(QStringLiteral("account-gate-vault-banner"));
        session.showPage(ShotSteps::darkPage());
    }
    {
        // Bound to the demo engine, which holds no account and keeps a phone sign-in pending.
        ShotProfile profile(false);
        // Blocks until the binding task has finished; the check after it confirms that a host
        // session exists.
        QCoro::waitFor(profile.account.bindHost(std::make_shared<LinkHostSession>(session.link(), nullptr)));
        if (!profile.account.hostSession())
            return ShotSteps::fail("the demo engine did not bind the account");
        // The page receives this object's address, so the page must be destroyed before the block
        // ends.
        EngineDeviceSignin signin(session.link());
        AccountGatePage::Options options;
        options.title = QStringLiteral("Sign in");
        options.deviceSignin = &signin;
        auto* page = new AccountGatePage(profile.account, nullptr, options);
        session.showPage(page);
        // The panel and its code may appear only after the event loop has run, so both are tested
        // on each pass.
        if (!ShotSession::waitUntil([page] {
                const auto* panel = page->findChild<DeviceSigninPanel*>();
                return panel && panel->snapshot().has_value();
            }))
            return ShotSteps::fail("no device sign-in code");
        saved &= session.save(QStringLiteral("account-gate-device-signin"));
        session.showPage(ShotSteps::darkPage());
        // The panel polls the sign-in backend, which ends with this block: the page goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        ShotProfile profile(false);
        profile.account.queueSignOutNotice(SignOutReason::expired);
        // Declared after the profile and therefore destroyed before it, as it holds a pointer to
        // the account.
        SignedOutNotice notice(&profile.account, *session.root().overlayHost(), {});
        OverlayHost* overlay = session.root().overlayHost();
        if (!ShotSession::waitUntil([overlay] { return overlay->currentBanner() != nullptr; }))
            return ShotSteps::fail("no signed-out banner");
        saved &= session.save(QStringLiteral("signed-out-notice"));
        // Takes the banner down while the notice and the account are still alive.
        overlay->hideCurrentBanner();
    }
    return saved;
}
