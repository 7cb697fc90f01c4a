#include "main/publish_guest_session.h"

#include "services/engine_link/web_socket_service.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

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
        if (accounts)
            current.accountSub = accounts->userId();
        return current;
    };
    GuestSessionStore& session = providers.publishOwned(
        std::make_unique<GuestSessionStore>(std::move(identity), providers.find<MixStore>(), *link, clock));
    QObject::connect(link, &WebSocketService::socketClosed, &session, &GuestSessionStore::handleSocketClosed);
    // The link's re-registration hook is set once the store can re-register a
    // joined guest; until then a refusal is answered as it came.
}
