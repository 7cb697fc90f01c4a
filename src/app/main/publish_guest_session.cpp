#include "main/publish_guest_session.h"

#include "services/album_art/album_art_service.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_session_link.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>

void publishGuestSession(ProviderRegistry& providers, Clock& clock)
{
    WebSocketService* link = providers.find<WebSocketService>();
    if (!link)
        return;
    // Asked afresh at every join: the account may change between journeys.
    GuestSessionStore::IdentitySource identity = [accounts = QPointer<AccountStore>(providers.find<AccountStore>())] {
        GuestIdentity current;
        if (accounts) {
            current.accountSub = accounts->userId();
            // The device guest id stands for this installation only while no account is signed in.
            if (accounts->status() != AccountStatus::signedIn)
                current.guid = accounts->guid();
        }
        return current;
    };
    GuestSessionStore::Wiring wiring;
    wiring.identity = std::move(identity);
    wiring.mix = providers.find<MixStore>();
    wiring.setGuestMode = [link = QPointer<WebSocketService>(link)](bool on) {
        if (link)
            link->setGuestMode(on);
    };
    wiring.hostIdentity = providers.find<HostIdentity>();
    wiring.albumArt = providers.find<AlbumArtService>();
    GuestSessionStore& session =
        providers.publishOwned(std::make_unique<GuestSessionStore>(std::move(wiring), guestSessionLinkOf(*link), clock));
    QObject::connect(link, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
    // A fresh socket presents the join of a journey in progress; with none the store does nothing.
    QObject::connect(link, &WebSocketService::connected, &session, [session = QPointer<GuestSessionStore>(&session)] {
        if (session)
            startDetached(session->handleSocketConnected(), QStringLiteral("guest-session"),
                          QStringLiteral("presenting the join"));
    });
    link->setOnUnregisteredRefusal([session = QPointer<GuestSessionStore>(&session)]() -> QCoro::Task<bool> {
        if (!session)
            co_return false;
        co_return co_await session->handleUnregisteredRefusal();
    });
}
