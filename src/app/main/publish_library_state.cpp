#include "main/publish_library_state.h"

#include "platform/preference_store.h"
#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "services/engine_link/playlist_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "services/library/library_feed.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/library_store.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QPointer>

#include <memory>
#include <QCoroTask>

LibraryStateStores publishLibraryState(ProviderRegistry& providers, WebSocketService& link, Clock& clock)
{
    const ConnectedProbe connected = [&link] { return link.isConnected(); };
    PlaylistRequests& playlistRequests = providers.publishOwned(std::make_unique<PlaylistRequests>(link));
    LibraryStore& library = providers.publishOwned(std::make_unique<LibraryStore>(connected));
    PlaylistStore& playlists = providers.publishOwned(
        std::make_unique<PlaylistStore>(&playlistRequests, connected, providers.find<PreferenceStore>(), clock));
    CatalogProcessingStore& processing = providers.publishOwned(std::make_unique<CatalogProcessingStore>());
    TranscribeStore& transcribe = providers.publishOwned(std::make_unique<TranscribeStore>(clock));
    LibraryFeed& feed = providers.publishOwned(std::make_unique<LibraryFeed>(
        link, LibraryFeed::Stores{&library, providers.find<ReadinessStore>(), &transcribe}));
    LibraryRequests* requests = &feed.requests();
    providers.publishOwned(std::make_unique<ProcessingPostureStore>(
        [requests] { return requests->getProcessingPosture(); },
        [requests](std::optional<bool> pin, std::optional<bool> idle, std::optional<bool> asap) {
            return requests->setProcessingPosture(pin, idle, asap);
        }));
    AlbumArtService& art = providers.publishOwned(std::make_unique<AlbumArtService>());
    providers.publishOwned(std::make_unique<AlbumArtImages>(art));
    startDetached(playlists.restoreSourcePrefs(), QStringLiteral("playlists"), QStringLiteral("the lane preference restore"));

    // What the stores hold belongs to one engine: another address starts them afresh.
    auto lastAddress = std::make_shared<QString>();
    QPointer<ReadinessStore> readiness = providers.find<ReadinessStore>();
    QObject::connect(&link, &WebSocketService::connecting, &processing,
                     [&art, &processing, &transcribe, readiness, lastAddress](const QString& address) {
                         art.configure(address);
                         if (!lastAddress->isEmpty() && *lastAddress != address) {
                             processing.reset();
                             transcribe.reset();
                             if (readiness)
                                 readiness->reset();
                         }
                         *lastAddress = address;
                     });
    return {&playlists, &processing};
}
