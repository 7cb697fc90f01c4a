#include "main/publish_guest_session.h"

#include "services/engine_link/web_socket_service.h"
#include "state/account_store.h"
#include "state/guest_session_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

#include <QPointer>

#include <memory>
#include <QCoroTask>

namespace {

QCoro::Task<bool> notRegistered() { co_return false; }

}  // namespace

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
    link->setOnUnregisteredRefusal([target = QPointer<GuestSessionStore>(&session)] {
        return target ? target->handleUnregisteredRefusal() : notRegistered();
    });
}
