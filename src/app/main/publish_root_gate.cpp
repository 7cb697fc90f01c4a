/*
 * Gathers the published services, wraps them in callbacks for the root gate's hydration, then
 * builds, configures and starts the gate. Each callback holds its target through a QPointer and
 * starts one of the small coroutines below, which checks the pointer again, so a request made
 * after its store is gone ends quietly. The gate's setters run before `start`, because its
 * start-up coroutine reads what they set.
 */
#include "main/publish_root_gate.h"

#include "main/engine_address_override.h"
#include "main/guest_post_join.h"
#include "main/reset_host_scoped_stores.h"
#include "main/root_gate.h"
#include "services/boot_state/boot_state_hydrator.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/own_ipv4_snapshot.h"
#include "services/engine_build/engine_build_checker.h"
#include "services/engine_link/web_socket_service.h"
#include "services/library/library_feed.h"
#include "services/mix/mix_status_poller.h"
#include "services/update_nudge/update_nudge_refresher.h"
#include "state/account_store.h"
#include "state/arrival_store.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_overview_store.h"
#include "state/mix_store.h"
#include "state/queued_drops_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QPointer>

#include <stdexcept>
#include <nlohmann/json.hpp>
#include <QCoroTask>

namespace {

// The hydration logs what a request raises, with its text; the engine's
// refusal of the library request is recorded by the library store instead.
void raiseLinkFailure(const EngineResult<void>& result)
{
    // Success and a refusal both return quietly; any other error becomes an exception carrying its
    // detail text. So a refused library request does not count as a failure to the caller, while a
    // lost link does.
    if (!result.ok() && !result.error().isRefusal())
        throw std::runtime_error(result.error().detail().toStdString());
}

// Takes the pointer by value, as the other helpers here do, so the copy lives in the coroutine
// frame and the task does not depend on the lambda that started it.
QCoro::Task<> requestReadiness(QPointer<LibraryFeed> feed)
{
    if (feed)
        raiseLinkFailure(co_await feed->getReadiness());
}

QCoro::Task<> refreshQueuedDrops(QPointer<QueuedDropsStore> store)
{
    if (store)
        co_await store->refresh();
}

QCoro::Task<> loadPlaylists(QPointer<PlaylistStore> store)
{
    if (store)
        co_await store->loadAll();
}

QCoro::Task<> refreshPosture(QPointer<ProcessingPostureStore> store)
{
    if (store)
        co_await store->refresh();
}

QCoro::Task<> requestLibrary(QPointer<LibraryFeed> feed)
{
    if (feed)
        raiseLinkFailure(co_await feed->sendGetLibraryWithFeatures());
}

// Needs both ends: the feed sends the request and is handed the store, so either one missing ends
// the task with nothing sent.
QCoro::Task<> refetchCatalogProcessing(QPointer<CatalogProcessingStore> store, QPointer<LibraryFeed> feed)
{
    if (!store || !feed)
        co_return;
    QCoro::Task<> refetch = feed->refetchCatalogProcessing(store);
    co_await std::move(refetch);
}

// Gives an empty set when the hydrator is gone, the same type of answer as a hydration that
// returned no entries.
QCoro::Task<QSet<QString>> bootStateOf(QPointer<BootStateHydrator> hydrator)
{
    if (!hydrator)
        co_return {};
    co_return co_await hydrator->hydrateFromBootState();
}

QCoro::Task<> requestMixStatus(QPointer<MixStatusPoller> poller)
{
    if (poller)
        (void)co_await poller->requestGetMixStatus();
}

// Refetches only an overview that was loaded before; one not loaded yet causes no request here.
QCoro::Task<> refetchMixOverview(QPointer<MixOverviewStore> overview)
{
    if (overview && overview->overviewLoaded())
        (void)co_await overview->requestMixOverview();
}

// Leaves a callback unset when its provider is not published. The catalogue processing request is
// nested under the feed's check, since it needs the feed as well as its store.
HostSurfaceHydration::Requests hydrationRequests(const ProviderRegistry& providers)
{
    HostSurfaceHydration::Requests requests;
    if (auto* posture = providers.find<ProcessingPostureStore>())
        requests.processingPosture = [store = QPointer<ProcessingPostureStore>(posture)] { return refreshPosture(store); };
    QPointer<LibraryFeed> feed = providers.find<LibraryFeed>();
    if (feed) {
        requests.readiness = [feed] { return requestReadiness(feed); };
        requests.libraryWithFeatures = [feed] { return requestLibrary(feed); };
        if (auto* processing = providers.find<CatalogProcessingStore>())
            requests.catalogProcessing = [store = QPointer<CatalogProcessingStore>(processing), feed] {
                return refetchCatalogProcessing(store, feed);
            };
    }
    if (auto* playlists = providers.find<PlaylistStore>())
        requests.playlists = [store = QPointer<PlaylistStore>(playlists)] { return loadPlaylists(store); };
    if (auto* poller = providers.find<MixStatusPoller>())
        requests.mixStatus = [poller = QPointer<MixStatusPoller>(poller)] { return requestMixStatus(poller); };
    if (auto* queuedDrops = providers.find<QueuedDropsStore>())
        requests.queuedDrops = [store = QPointer<QueuedDropsStore>(queuedDrops)] { return refreshQueuedDrops(store); };
    if (auto* overview = providers.find<MixOverviewStore>())
        requests.mixOverview = [store = QPointer<MixOverviewStore>(overview)] { return refetchMixOverview(store); };
    return requests;
}

}  // namespace

// Without the link, the mix store or the host identity it returns before publishing anything, as
// the gate holds references to all three. The other services are optional.
void publishRootGate(ProviderRegistry& providers, Clock& clock, std::shared_ptr<PreferenceStore> preferences,
                     MethodChannel launchChannel)
{
    WebSocketService* link = providers.find<WebSocketService>();
    MixStore* mix = providers.find<MixStore>();
    HostIdentity* hostIdentity = providers.find<HostIdentity>();
    if (!link || !mix || !hostIdentity)
        return;
    // Stays an empty callback when no hydrator is published.
    HostSurfaceHydration::BootState bootState;
    if (auto* hydrator = providers.find<BootStateHydrator>())
        bootState = [hydrator = QPointer<BootStateHydrator>(hydrator)] { return bootStateOf(hydrator); };
    // Published ahead of the gate, which only borrows it.
    EngineBuildChecker& buildChecker =
        providers.publishOwned(std::make_unique<EngineBuildChecker>(clock, EngineBuildChecker::thisAppBuild()));
    // The hydration requests are collected at this moment, so a store published after this call
    // gets no request from the gate.
    RootGate& gate = providers.publishOwned(std::make_unique<RootGate>(
        *link, *mix, *hostIdentity, std::move(preferences),
        HostSurfaceHydration(*link, std::move(bootState), hydrationRequests(providers)), clock));
    // Looks the stores up at each reset rather than now, so this callback, unlike the hydration
    // requests, also finds stores published later.
    gate.setHostScopedReset([&providers] { resetHostScopedStores(providers); });
    gate.setBuildChecker(&buildChecker);
    gate.setOwnAddresses(providers.find<OwnIpv4Snapshot>());
    gate.setAddressOverride(engineAddressOverride());
    gate.setLaunchChannel(std::move(launchChannel));
    gate.watchArrival(providers.find<ArrivalStore>(), providers.find<AccountStore>());
    wireGuestPostJoin(providers, gate);
    // The registry lookup happens once, here, and the QPointer is tested at every run, so a
    // refresher that is absent or already destroyed turns the update check into a no-op.
    QPointer<UpdateNudgeRefresher> refresher = providers.find<UpdateNudgeRefresher>();
    gate.start([refresher] {
        if (refresher)
            startDetached(refresher->refresh(), QStringLiteral("root-gate"), QStringLiteral("the hourly update check"));
    });
}
