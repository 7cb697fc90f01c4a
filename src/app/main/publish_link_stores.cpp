/*
 * Builds the stores in one straight pass, hands each to the provider registry, which owns it, and
 * returns plain pointers to most of them. Order carries the wiring: a later object takes the
 * address of an earlier one, as the library feed does with three stores and the mix status poller
 * with the status store, so moving a line up can pass a null pointer on. The link and the clock
 * are borrowed by reference throughout and must outlive what is published here.
 */
#include "main/publish_link_stores.h"

#include "platform/preference_store.h"
#include "services/engine_link/link_engine_request.h"
#include "services/playlists/playlist_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "services/guests/guest_requests.h"
#include "services/guests/guest_settings_requests.h"
#include "services/guests/request_store_requests.h"
#include "services/library/library_feed.h"
#include "services/mix/mix_overview_loader.h"
#include "services/mix/mix_status_poller.h"
#include "services/mix/queued_drops_loader.h"
#include "services/saved_mixes/saved_mix_list_loader.h"
#include "state/eligible_pool_store.h"
#include "state/guests/guest_access_store.h"
#include "state/guests/paired_devices_store.h"
#include "state/engine_event_log_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_filter_store.h"
#include "state/library/library_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "services/library/query_clips_request.h"
#include "state/library/query_library_store.h"
#include "state/library/transcribe_store.h"
#include "state/mix_library_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "state/readiness_store.h"
#include "state/regenerate_store.h"
#include "state/request_store.h"
#include "state/update_nudge_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QCoroTask>

LinkStores publishLinkStores(ProviderRegistry& providers, WebSocketService& link, Clock& clock,
                             std::shared_ptr<PreferenceStore> preferences)
{
    // Asks the link at each call, so a store sees the connection as it is then, not as it was at
    // start-up. The link is captured by reference and has to outlive every holder of the probe.
    const ConnectedProbe connected = [&link] { return link.isConnected(); };
    GuestRequests& guestRequests = providers.publishOwned(std::make_unique<GuestRequests>(link));
    PlaylistRequests& playlistRequests = providers.publishOwned(std::make_unique<PlaylistRequests>(link));

    LinkStores stores;
    stores.mix = &providers.publishOwned(std::make_unique<MixStore>(clock));
    stores.requests = &providers.publishOwned(std::make_unique<RequestStore>(requestStoreRequests(guestRequests), connected, clock));
    // The two guest stores below share this one catalogue. Neither is in the returned struct, so
    // other code reaches them through the registry.
    GuestSettingsRequests& guestSettings = providers.publishOwned(std::make_unique<GuestSettingsRequests>(link));
    providers.publishOwned(std::make_unique<GuestAccessStore>(guestSettings));
    providers.publishOwned(std::make_unique<PairedDevicesStore>(guestSettings));
    // Gets the preference store as a raw pointer, which keeps nothing alive; some other holder of
    // the shared pointer must last as long as the playlist store uses it.
    stores.playlists = &providers.publishOwned(
        std::make_unique<PlaylistStore>(&playlistRequests, connected, preferences.get(), clock));
    // Runs detached, so publishing goes on at once and the playlist store can be read before its
    // saved preference is back.
    startDetached(stores.playlists->restoreSourcePrefs(), QStringLiteral("playlists"),
                  QStringLiteral("the lane preference restore"));
    stores.queuedDrops = &providers.publishOwned(std::make_unique<QueuedDropsStore>(queuedDropsLoader(linkEngineRequest(&link))));
    stores.events = &providers.publishOwned(std::make_unique<EngineEventLogStore>());
    providers.publishOwned(std::make_unique<LibraryFilterStore>()).load(preferences);
    stores.library = &providers.publishOwned(std::make_unique<LibraryStore>(connected));
    stores.queryLibrary =
        &providers.publishOwned(std::make_unique<QueryLibraryStore>(queryClipsThrough(linkEngineRequest(&link)), clock));
    stores.regenerate = &providers.publishOwned(std::make_unique<RegenerateStore>());
    stores.transcribe = &providers.publishOwned(std::make_unique<TranscribeStore>(clock));
    stores.catalogProcessing = &providers.publishOwned(std::make_unique<CatalogProcessingStore>());
    stores.readiness = &providers.publishOwned(std::make_unique<ReadinessStore>());

    // Passes on three pointers filled in above. They are copied here, so a field set after this
    // point would reach the feed as null.
    stores.libraryFeed = &providers.publishOwned(std::make_unique<LibraryFeed>(
        link, LibraryFeed::Stores{stores.library, stores.readiness, stores.transcribe}));
    // Points into the feed, which the registry owns. The callbacks below copy this pointer rather
    // than refer to `stores`, a local that is gone once this function returns.
    LibraryRequests* libraryRequests = &stores.libraryFeed->requests();
    // The posture store is given two callbacks in place of the feed itself. The three optionals
    // pass through unchanged, so a value left unset stays unset in the request.
    providers.publishOwned(std::make_unique<ProcessingPostureStore>(
        [libraryRequests] { return libraryRequests->getProcessingPosture(); },
        [libraryRequests](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
            return libraryRequests->setProcessingPosture(pin, idle, asap);
        }));
    stores.overview =
        &providers.publishOwned(std::make_unique<MixOverviewStore>(mixOverviewLoader(linkEngineRequest(&link)), connected));
    stores.mixLibrary = &providers.publishOwned(std::make_unique<MixLibraryStore>(savedMixListLoader(linkEngineRequest(&link))));
    stores.updateNudge = &providers.publishOwned(std::make_unique<UpdateNudgeStore>());
    stores.mixStatus = &providers.publishOwned(std::make_unique<MixStatusStore>(clock));

    // Held as a reference to the published object, so the eligible pool's callback below may
    // capture it and still be valid after this function returns.
    MixStatusPoller& poller =
        providers.publishOwned(std::make_unique<MixStatusPoller>(link, *stores.mixStatus, stores.mix));
    stores.mixStatusPoller = &poller;
    // The pool store refreshes by asking the mix status poller, which is why it comes after the
    // poller.
    stores.eligiblePool = &providers.publishOwned(std::make_unique<EligiblePoolStore>(
        [&poller] { return poller.refresh(); }, connected));
    return stores;
}
