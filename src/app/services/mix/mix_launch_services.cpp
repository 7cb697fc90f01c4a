/*
 * Gathers what a mix launch needs from the provider registry and answers whether the application
 * is connected. Lookups that find nothing leave a null member, and `clock` is not looked up at
 * all, so it stays null after `from`.
 */
#include "services/mix/mix_launch_services.h"

#include "services/album_art/album_art_images.h"
#include "services/engine_link/link_engine_request.h"
#include "services/engine_link/web_socket_service.h"
#include "state/library/playlist_store.h"
#include "state/library/processing_posture_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

MixLaunchServices MixLaunchServices::from(const ProviderRegistry& providers)
{
    MixLaunchServices services;
    services.link = providers.find<WebSocketService>();
    // The queries are built over the link just found, so the link must be looked up first.
    if (services.link)
        services.queries = LibraryQueries(linkEngineRequest(services.link));
    services.playlists = providers.find<PlaylistStore>();
    services.status = providers.find<MixStatusStore>();
    services.mix = providers.find<MixStore>();
    services.art = providers.find<AlbumArtImages>();
    services.posture = providers.find<ProcessingPostureStore>();
    return services;
}

bool MixLaunchServices::connected() const
{
    // A mix store that says disconnected settles the answer, even if the link itself is up.
    if (mix)
        return mix->isConnected();
    return link && link->isConnected();
}
