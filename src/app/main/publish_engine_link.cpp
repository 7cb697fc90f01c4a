/*
 * Assembles everything around the engine link, in dependency order. The link comes first because
 * the stores, feeds and request objects are built on it; the stores come next because the feeds
 * take pointers to them. Feeds that need another feed follow it, and the library state closes the
 * sequence. The registry owns what is published and destroys it in reverse, so a feed goes before
 * the stores and the link it refers to. Moving a line can therefore break both construction and
 * teardown.
 */
#include "main/publish_engine_link.h"

#include "main/publish_library_state.h"
#include "main/publish_link_stores.h"
#include "services/accounts/engine_account_requests.h"
#include "services/app_log/engine_event_log_binder.h"
#include "services/app_log/engine_event_log_persistence.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/gestures/gesture_requests.h"
#include "services/guests/song_request_feed.h"
#include "services/library/library_progress_feed.h"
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
#include "services/mix/mix_event_feed.h"
#include "services/mix/mix_status_feed.h"
#include "services/mix/mix_store_feed.h"
#include "services/mix/mix_view_feed.h"
#include "services/mix/queued_drops_feed.h"
#include "services/mix/regenerate_feed.h"
#include "services/settings/engine_settings_requests.h"
#include "services/settings/mix_quality_feed.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/library/query_library_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/readiness_store.h"
#include "state/scan_library_store.h"
#include "state/mix_store.h"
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
    // The preferences are moved away here and must not be used further down. The result holds
    // pointers, and several are dereferenced below without a test, among them mix,
    // mixStatusPoller, events, mixStatus and queuedDrops, so publishLinkStores has to fill those.
    const LinkStores stores = publishLinkStores(providers, link, clock, std::move(preferences));
    MixStore& mix = *stores.mix;
    MixStatusPoller& poller = *stores.mixStatusPoller;

    providers.publishOwned(std::make_unique<MixStoreFeed>(link, mix));
    // Kept by reference because its scan source can be set only once the library progress feed
    // exists, further down.
    CapabilityReprobe& reprobe = providers.publishOwned(std::make_unique<CapabilityReprobe>(link, mix));
    providers.publishOwned(std::make_unique<GestureNoticeFeed>(link, &mix, stores.mixStatus, stores.events));
    providers.publishOwned(
        std::make_unique<EngineEventLogBinder>(link, *stores.events, std::make_shared<EngineEventLogPersistence>()));
    // Here the poller is passed by address and the other stores as the pointers they are.
    providers.publishOwned(
        std::make_unique<BootStateHydrator>(link, stores.readiness, &poller, stores.playlists, stores.queuedDrops));
    providers.publishOwned(std::make_unique<UpdateNudgeRefresher>(link, *stores.updateNudge));

    // The engine's pushes, each feature's from its own feed.
    MixViewFeed& mixView = providers.publishOwned(std::make_unique<MixViewFeed>(
        link, MixViewFeed::Stores{&mix, stores.overview, stores.mixLibrary, &poller}));
    providers.publishOwned(std::make_unique<MixStatusFeed>(link, *stores.mixStatus, stores.eligiblePool));
    providers.publishOwned(std::make_unique<QueuedDropsFeed>(link, *stores.queuedDrops, stores.events));
    providers.publishOwned(std::make_unique<RegenerateFeed>(link, *stores.regenerate));
    // The reference serves twice below: as the scan source of the reprobe and as the sender of the
    // catalogue signal.
    LibraryProgressFeed& libraryProgress = providers.publishOwned(std::make_unique<LibraryProgressFeed>(
        link, LibraryProgressFeed::Stores{stores.catalogProcessing, stores.readiness}));
    // The reprobe is published before the feed and so outlives it at teardown; the QPointer then
    // makes the source answer null instead of reaching a destroyed feed. The feed is asked at each
    // call, so the answer is the scan followed at that moment and not the one at start-up.
    reprobe.setScanStoreSource([feed = QPointer<LibraryProgressFeed>(&libraryProgress)] {
        return feed ? feed->followedScan() : nullptr;
    });
    // Both ends are QObjects, so the connection ends by itself when either the feed or the query
    // store is destroyed.
    QObject::connect(&libraryProgress, &LibraryProgressFeed::libraryCatalogChanged, stores.queryLibrary,
                     &QueryLibraryStore::markCatalogChanged);
    // After the followed scan hears of scan progress, the live mix does.
    providers.publishOwned(std::make_unique<MixEventFeed>(link, mix));
    providers.publishOwned(std::make_unique<SongRequestFeed>(link, stores.requests));
    providers.publishOwned(std::make_unique<MixQualityFeed>(link));
    // Takes the address of the mix view feed, so it has to be built after that one.
    providers.publishOwned(std::make_unique<PlaylistFeed>(link, *stores.playlists, &poller, stores.mixStatus, &mixView));
    // The type argument publishes the sender under its base type, so a lookup asks for
    // RollEditSender and does not need to know the link-based class.
    providers.publishOwned<RollEditSender>(std::make_unique<LinkRollEditSender>(link));

    // The request catalogue the screens and stores send through.
    providers.publishOwned(std::make_unique<MixBuildRequests>(link));
    SavedMixRequests& savedMixes = providers.publishOwned(std::make_unique<SavedMixRequests>(link));
    // The constructor takes only the link, so the store of queued drops is handed over separately,
    // before anyone can fetch the requests from the registry and send through them.
    savedMixes.setQueuedDropsStore(stores.queuedDrops);
    providers.publishOwned(std::make_unique<TimelineRequests>(link));
    providers.publishOwned(std::make_unique<GestureRequests>(link));
    providers.publishOwned(std::make_unique<EngineAccountRequests>(link));
    providers.publishOwned(std::make_unique<EngineSettingsRequests>(link));
    providers.publishOwned(std::make_unique<WorkerRequests>(link));

    // Hooks onto the link's connecting signal. As nothing has been dialled by this point, the hook
    // sees the very first address too.
    publishLibraryState(providers, link, stores);
}
