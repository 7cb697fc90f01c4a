/*
 * Gathers what the guest session needs into a Wiring value, builds the store from it, and then
 * ties the store and the link together in both directions. The link reports opened and closed
 * sockets and refusals to the session, while the session switches the link's guest mode. Either
 * side may be destroyed first from the other's view, so the callbacks hold QPointers and test
 * them. Work begun by a signal runs detached; the refusal handler instead returns its task, so the
 * link can await the answer.
 */
#include "main/publish_guest_session.h"

#include "services/album_art/album_art_service.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_session_link.h"
#include "services/pairing/pairing_credential_store.h"
#include "services/accounts/auth_api_error.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

namespace {

// The pointer is a parameter and so lives in the coroutine's frame; it does not depend on the
// closure of the connection that started the work.
QCoro::Task<void> followAccountChange(QPointer<GuestSessionStore> session)
{
    if (!session)
        co_return;
    QCoro::Task<bool> following = session->handleAccountIdentityChanged();
    (void)co_await following;
}

}  // namespace

GuestIdentity currentGuestIdentity(const AccountStore* accounts)
{
    GuestIdentity current;
    if (!accounts)
        return current;
    // Filled whatever the status is, unlike guid. A signed-in account thus yields its user id with
    // guid left at its default, and any other status yields the guid beside whatever userId()
    // returns.
    current.accountSub = accounts->userId();
    // The device guest id stands for this installation only while no account is signed in.
    if (accounts->status() != AccountStatus::signedIn)
        current.guid = accounts->guid();
    return current;
}

void publishGuestSession(ProviderRegistry& providers, Clock& clock, ServiceBrowserFactory browsers)
{
    WebSocketService* link = providers.find<WebSocketService>();
    if (!link)
        return;
    // May be null. The identity is then empty, no host proof is wired and no account changes are
    // followed, but the session is still published.
    const QPointer<AccountStore> accounts = providers.find<AccountStore>();
    GuestSessionStore::Wiring wiring;
    // Asked afresh at every join: the account may change between journeys.
    wiring.identity = [accounts] { return currentGuestIdentity(accounts.data()); };
    if (accounts) {
        // The captured pointer belongs to the closure and not to the coroutine's frame. It is read
        // only before the wait; a use after co_await would need the closure to be still alive.
        wiring.lanHostProof = [accounts](QString hostInstallId, QString pairingPubkey) -> QCoro::Task<QString> {
            // The store may have gone since the wiring. The exception is kept in the task and
            // reaches whoever awaits it.
            if (!accounts)
                throw AuthApiError(QStringLiteral("no_session"));
            QCoro::Task<QString> asking = accounts->lanHostProof(std::move(hostInstallId), std::move(pairingPubkey));
            co_return co_await asking;
        };
    }
    wiring.pairing = providers.find<PairingCredentialStore>();
    wiring.browsers = std::move(browsers);
    wiring.mix = providers.find<MixStore>();
    wiring.setGuestMode = [link = QPointer<WebSocketService>(link)](bool on) {
        if (link)
            link->setGuestMode(on);
    };
    wiring.hostIdentity = providers.find<HostIdentity>();
    wiring.albumArt = providers.find<AlbumArtService>();
    // The wiring is moved into the store here, so every field has to be set above this line.
    GuestSessionStore& session =
        providers.publishOwned(std::make_unique<GuestSessionStore>(std::move(wiring), guestSessionLinkOf(*link), clock));
    QObject::connect(link, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
    // A fresh socket presents the join of a journey in progress; with none the store does nothing.
    QObject::connect(link, &WebSocketService::connected, &session, [session = QPointer<GuestSessionStore>(&session)] {
        if (session)
            startDetached(session->handleSocketConnected(), QStringLiteral("guest-session"),
                          QStringLiteral("presenting the join"));
    });
    if (accounts) {
        // One run does not wait for another, so two quick changes can have two runs in flight.
        QObject::connect(accounts, &AccountStore::changed, &session, [session = QPointer<GuestSessionStore>(&session)] {
            startDetached(followAccountChange(session), QStringLiteral("guest-session"),
                          QStringLiteral("following an account change"));
        });
    }
    // The link was published earlier and outlives the session at teardown, so the handler can
    // still be called then and answers false. As above, the capture is read only before the wait.
    link->setOnUnregisteredRefusal([session = QPointer<GuestSessionStore>(&session)]() -> QCoro::Task<bool> {
        if (!session)
            co_return false;
        co_return co_await session->handleUnregisteredRefusal();
    });
}
