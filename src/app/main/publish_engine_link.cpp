#include "main/publish_engine_link.h"

#include "main/publish_library_state.h"
#include "services/app_log/engine_event_log_binder.h"
#include "services/app_log/engine_event_log_persistence.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/accounts/engine_account_requests.h"
#include "services/engine_events/engine_event_router.h"
#include "services/engine_link/gesture_requests.h"
#include "services/engine_link/mix_build_requests.h"
#include "services/engine_link/saved_mix_requests.h"
#include "services/engine_link/timeline_requests.h"
#include "services/engine_link/worker_requests.h"
#include "services/guests/guest_requests.h"
#include "services/settings/engine_settings_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "services/library/playlist_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/gesture_notice_feed.h"
#include "services/mix/link_roll_edit_sender.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_store_feed.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "state/regenerate_store.h"
#include "state/request_store.h"
#include "state/readiness_store.h"
#include "state/update_nudge_store.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

EngineRequest requestsOf(WebSocketService& link)
{
    return [&link](OrderedJson frame, std::chrono::milliseconds timeout) {
        return link.sendRequest(std::move(frame), timeout);
    };
}

}  // namespace

void publishEngineLink(ProviderRegistry& providers, Clock& clock, HostIdentity& hostIdentity)
{
    WebSocketService& link = providers.publishOwned(std::make_unique<WebSocketService>(clock, hostIdentity));
    MixStore& mix = providers.publishOwned(std::make_unique<MixStore>(clock));
    EngineEventLogStore& events = providers.publishOwned(std::make_unique<EngineEventLogStore>());
    ReadinessStore& readiness = providers.publishOwned(std::make_unique<ReadinessStore>());
    UpdateNudgeStore& nudge = providers.publishOwned(std::make_unique<UpdateNudgeStore>());
    MixStatusStore& mixStatus = providers.publishOwned(std::make_unique<MixStatusStore>(clock));
    const LibraryStateStores library = publishLibraryState(providers, link, clock);

    providers.publishOwned(std::make_unique<MixStoreFeed>(link, mix));
    CapabilityReprobe& reprobe = providers.publishOwned(std::make_unique<CapabilityReprobe>(link, mix));
    providers.publishOwned(std::make_unique<GestureNoticeFeed>(link, &mix, &mixStatus, &events));
    providers.publishOwned(std::make_unique<EngineEventLogBinder>(link, events, std::make_shared<EngineEventLogPersistence>()));
    MixStatusPoller& poller = providers.publishOwned(std::make_unique<MixStatusPoller>(link, mixStatus, &mix));
    providers.publishOwned(std::make_unique<BootStateHydrator>(link, &readiness, &poller, library.playlists));
    providers.publishOwned(std::make_unique<UpdateNudgeRefresher>(link, nudge));

    const ConnectedProbe connected = [&link] { return link.isConnected(); };
    QueuedDropsStore& queuedDrops = providers.publishOwned(std::make_unique<QueuedDropsStore>(requestsOf(link)));
    MixOverviewStore& overview = providers.publishOwned(std::make_unique<MixOverviewStore>(requestsOf(link), connected));
    MixLibraryStore& mixLibrary = providers.publishOwned(std::make_unique<MixLibraryStore>(requestsOf(link)));
    EligiblePoolStore& eligiblePool = providers.publishOwned(std::make_unique<EligiblePoolStore>(
        [&poller] { return poller.requestGetMixStatus(); }, connected));
    EngineEventRouter::Sinks sinks;
    sinks.mix = &mix;
    sinks.mixStatus = &mixStatus;
    sinks.mixStatusPoller = &poller;
    sinks.eligiblePool = &eligiblePool;
    sinks.queuedDrops = &queuedDrops;
    sinks.eventLog = &events;
    sinks.readiness = &readiness;
    sinks.overview = &overview;
    sinks.mixLibrary = &mixLibrary;
    sinks.playlists = library.playlists;
    sinks.catalogProcessing = library.catalogProcessing;
    sinks.regenerate = &providers.publishOwned(std::make_unique<RegenerateStore>());
    EngineEventRouter& router = providers.publishOwned(std::make_unique<EngineEventRouter>(link, std::move(sinks)));
    reprobe.setScanStoreSource([router = QPointer<EngineEventRouter>(&router)] {
        return router ? router->scanLibraryStore() : nullptr;
    });
    providers.publishOwned(std::make_unique<PlaylistFeed>(link, *library.playlists, &poller, &mixStatus, &router));
    providers.publishOwned<RollEditSender>(std::make_unique<LinkRollEditSender>(link));
    GuestRequests& guestRequests = providers.publishOwned(std::make_unique<GuestRequests>(link));
    RequestStore& songRequests = providers.publishOwned(std::make_unique<RequestStore>(guestRequests, connected, clock));
    QObject::connect(&router, &EngineEventRouter::requestStateChanged, &songRequests, &RequestStore::onRequestStateChanged);
    QObject::connect(&router, &EngineEventRouter::requestFulfilled, &songRequests, &RequestStore::recordFulfilledEvent);

    // The request catalogue the screens and stores send through.
    providers.publishOwned(std::make_unique<MixBuildRequests>(link));
    SavedMixRequests& savedMixes = providers.publishOwned(std::make_unique<SavedMixRequests>(link));
    savedMixes.setQueuedDropsStore(&queuedDrops);
    providers.publishOwned(std::make_unique<TimelineRequests>(link));
    providers.publishOwned(std::make_unique<GestureRequests>(link));
    providers.publishOwned(std::make_unique<EngineAccountRequests>(link));
    providers.publishOwned(std::make_unique<EngineSettingsRequests>(link));
    providers.publishOwned(std::make_unique<WorkerRequests>(link));
}
