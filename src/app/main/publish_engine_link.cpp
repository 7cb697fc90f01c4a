#include "main/publish_engine_link.h"

#include "main/publish_library_state.h"
#include "main/publish_link_stores.h"
#include "services/accounts/engine_account_requests.h"
#include "services/app_log/engine_event_log_binder.h"
#include "services/app_log/engine_event_log_persistence.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/engine_events/engine_event_router.h"
#include "services/gestures/gesture_requests.h"
#include "services/mix/mix_build_requests.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/timeline/timeline_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "services/workers/worker_requests.h"
#include "services/playlists/playlist_feed.h"
#include "services/mix/capability_reprobe.h"
#include "services/mix/gesture_notice_feed.h"
#include "services/mix/link_roll_edit_sender.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/mix_store_feed.h"
#include "services/settings/engine_settings_requests.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/eligible_pool_store.h"
#include "state/engine_event_log_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/request_store.h"
#include "state/update_nudge_store.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <nlohmann/json.hpp>

void publishEngineLink(ProviderRegistry& providers, Clock& clock, HostIdentity& hostIdentity,
                       std::shared_ptr<PreferenceStore> preferences)
{
    WebSocketService& link = providers.publishOwned(std::make_unique<WebSocketService>(clock, hostIdentity));
    const LinkStores stores = publishLinkStores(providers, link, clock, std::move(preferences));
    MixStore& mix = *stores.mix;
    MixStatusPoller& poller = *stores.mixStatusPoller;

    providers.publishOwned(std::make_unique<MixStoreFeed>(link, mix));
    CapabilityReprobe& reprobe = providers.publishOwned(std::make_unique<CapabilityReprobe>(link, mix));
    providers.publishOwned(std::make_unique<GestureNoticeFeed>(link, &mix, stores.mixStatus, stores.events));
    providers.publishOwned(
        std::make_unique<EngineEventLogBinder>(link, *stores.events, std::make_shared<EngineEventLogPersistence>()));
    providers.publishOwned(std::make_unique<BootStateHydrator>(link, stores.readiness, &poller, stores.playlists));
    providers.publishOwned(std::make_unique<UpdateNudgeRefresher>(link, *stores.updateNudge));

    EngineEventRouter::Sinks sinks;
    sinks.mix = &mix;
    sinks.mixStatus = stores.mixStatus;
    sinks.mixStatusPoller = &poller;
    sinks.eligiblePool = stores.eligiblePool;
    sinks.queuedDrops = stores.queuedDrops;
    sinks.eventLog = stores.events;
    sinks.readiness = stores.readiness;
    sinks.overview = stores.overview;
    sinks.mixLibrary = stores.mixLibrary;
    sinks.playlists = stores.playlists;
    sinks.catalogProcessing = stores.catalogProcessing;
    sinks.regenerate = stores.regenerate;
    EngineEventRouter& router = providers.publishOwned(std::make_unique<EngineEventRouter>(link, std::move(sinks)));
    reprobe.setScanStoreSource([router = QPointer<EngineEventRouter>(&router)] {
        return router ? router->scanLibraryStore() : nullptr;
    });
    providers.publishOwned(std::make_unique<PlaylistFeed>(link, *stores.playlists, &poller, stores.mixStatus, &router));
    providers.publishOwned<RollEditSender>(std::make_unique<LinkRollEditSender>(link));
    QObject::connect(&router, &EngineEventRouter::requestStateChanged, stores.requests,
                     &RequestStore::onRequestStateChanged);
    QObject::connect(&router, &EngineEventRouter::requestFulfilled, stores.requests, &RequestStore::recordFulfilledEvent);

    // The request catalogue the screens and stores send through.
    providers.publishOwned(std::make_unique<MixBuildRequests>(link));
    SavedMixRequests& savedMixes = providers.publishOwned(std::make_unique<SavedMixRequests>(link));
    savedMixes.setQueuedDropsStore(stores.queuedDrops);
    providers.publishOwned(std::make_unique<TimelineRequests>(link));
    providers.publishOwned(std::make_unique<GestureRequests>(link));
    providers.publishOwned(std::make_unique<EngineAccountRequests>(link));
    providers.publishOwned(std::make_unique<EngineSettingsRequests>(link));
    providers.publishOwned(std::make_unique<WorkerRequests>(link));

    publishLibraryState(providers, link, stores);
}
