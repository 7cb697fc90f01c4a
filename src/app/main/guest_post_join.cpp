/*
 * Installs a hook on the guest session that runs one coroutine after a join. The connection class
 * chooses the host or the guest branch, and either branch finishes its awaited loading before the
 * pairing notice is taken. The gate, session, link and request store can go away while the
 * coroutine is suspended, so it holds them weakly and tests them before use.
 */
#include "main/guest_post_join.h"

#include "main/root_gate.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/mix_edit_requests.h"
#include "state/guest_session_store.h"
#include "state/request_store.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <QPointer>

namespace {

struct PostJoinParts {
    QPointer<RootGate> gate;
    QPointer<GuestSessionStore> session;
    QPointer<WebSocketService> link;
    QPointer<RequestStore> requests;
};

QCoro::Task<void> afterGuestJoin(PostJoinParts parts)
{
    if (!parts.session)
        co_return;
    if (parts.session->connectionClass() == ConnectionClass::host) {
        // A guest hand-shake sends no cold-open burst; a host remote needs the host's.
        if (parts.link)
            parts.link->sendHostColdOpenBurst();
        if (parts.gate) {
            QCoro::Task<void> hydrating = parts.gate->hydrateHostSurface();
            co_await hydrating;
        }
    } else {
        if (parts.link)
            (void)MixEditRequests::overLink(*parts.link).sendGetEngineState();
        if (parts.requests) {
            QCoro::Task<void> loading = parts.requests->loadAll();
            co_await loading;
        }
    }
    // Either object may have been destroyed during the waits above. The gate is tested before the
    // notice is consumed, so a notice is not used up with nobody to announce it.
    if (!parts.session || !parts.gate)
        co_return;
    if (const std::optional<QString> notice = parts.session->consumePairedNotice())
        parts.gate->announcePairing(*notice);
}

}  // namespace

void wireGuestPostJoin(const ProviderRegistry& providers, RootGate& gate)
{
    GuestSessionStore* session = providers.find<GuestSessionStore>();
    if (!session)
        return;
    PostJoinParts parts{&gate, session, providers.find<WebSocketService>(), providers.find<RequestStore>()};
    // The parts are copied into the coroutine's parameter, so work in progress does not depend on
    // this closure staying alive.
    session->setPostJoinHook([parts] { return afterGuestJoin(parts); });
}
