#pragma once

#include "main/publish_engine_link.h"
#include "main/publish_guest_session.h"
#include "main/publish_root_gate.h"
#include "platform/virtual_clock.h"
#include "services/discovery/host_identity.h"
#include "services/engine_link/web_socket_service.h"
#include "state/guest_session_store.h"
#include "support/account_store_rig.h"
#include "support/app_log_capture.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/provider_registry.h"

#include <memory>

namespace TestSupport {

// The application's stores as start-up wires them for a guest journey (the
// engine link, the guest session and the root gate) on a guest account, with
// nothing answering at the saved address. It leaves the session and drops
// the link before the stores go.
struct GuestAppRig {
    GuestAppRig()
    {
        preferences->seed(QStringLiteral("quorbel_server_address"), QStringLiteral("127.0.0.1:9"));
        accounts.load();
        run(accounts.store.continueAsGuest());
        providers.publish(&hostIdentity);
        publishEngineLink(providers, clock, hostIdentity);
        providers.publish<AccountStore>(&accounts.store);
        publishGuestSession(providers, clock, {});
        publishRootGate(providers, clock, preferences);
        guests = providers.find<GuestSessionStore>();
    }
    ~GuestAppRig()
    {
        if (guests)
            guests->leave();
        if (auto* link = providers.find<WebSocketService>())
            link->disconnect();
        providers.clear();
    }
    GuestAppRig(const GuestAppRig&) = delete;
    GuestAppRig& operator=(const GuestAppRig&) = delete;

    AppLogCapture log;
    VirtualClock clock;
    HostIdentity hostIdentity{clock};
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    AccountStoreRig accounts;
    ProviderRegistry providers;
    GuestSessionStore* guests = nullptr;  // null when start-up published none
};

}  // namespace TestSupport
