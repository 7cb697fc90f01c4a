#include "main/publish_engine_link.h"

#include "services/app_log/engine_event_log_binder.h"
#include "services/app_log/engine_event_log_persistence.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_store_feed.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/engine_event_log_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "utils/provider_registry.h"

#include <memory>

namespace {

// Publishes `object` as owned by the registry and answers it.
template <typename T>
T& publishOwned(ProviderRegistry& providers, std::unique_ptr<T> object)
{
    T& published = *object;
    providers.publishOwned<T>(std::move(object));
    return published;
}

}  // namespace

void publishEngineLink(ProviderRegistry& providers, Clock& clock, HostIdentity& hostIdentity)
{
    WebSocketService& link = publishOwned(providers, std::make_unique<WebSocketService>(clock, hostIdentity));
    MixStore& mix = publishOwned(providers, std::make_unique<MixStore>());
    EngineEventLogStore& events = publishOwned(providers, std::make_unique<EngineEventLogStore>());
    ReadinessStore& readiness = publishOwned(providers, std::make_unique<ReadinessStore>());
    UpdateNudgeStore& nudge = publishOwned(providers, std::make_unique<UpdateNudgeStore>());
    MixStatusStore& mixStatus = publishOwned(providers, std::make_unique<MixStatusStore>());

    publishOwned(providers, std::make_unique<MixStoreFeed>(link, mix));
    publishOwned(providers, std::make_unique<CapabilityReprobe>(link, mix));
    publishOwned(providers, std::make_unique<EngineEventLogBinder>(link, events, std::make_shared<EngineEventLogPersistence>()));
    MixStatusPoller& poller = publishOwned(providers, std::make_unique<MixStatusPoller>(link, mixStatus, &mix));
    publishOwned(providers, std::make_unique<BootStateHydrator>(link, &readiness, &poller));
    publishOwned(providers, std::make_unique<UpdateNudgeRefresher>(link, nudge));
}
