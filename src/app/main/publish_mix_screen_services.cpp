#include "main/publish_mix_screen_services.h"

#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/dj_control_requests.h"
#include "utils/provider_registry.h"

#include <memory>

void publishMixScreenServices(ProviderRegistry& providers)
{
    WebSocketService* const link = providers.find<WebSocketService>();
    AlbumArtService& artAddresses = providers.publishOwned(std::make_unique<AlbumArtService>());
    AlbumArtImages& images = providers.publishOwned(std::make_unique<AlbumArtImages>(artAddresses));
    if (!link)
        return;
    // Art follows the engine: each dialled address, and each move the LAN names.
    const auto follow = [&artAddresses](const QString& address) { artAddresses.configureFromEngineAddress(address); };
    QObject::connect(link, &WebSocketService::connecting, &images, follow);
    QObject::connect(link, &WebSocketService::addressChanged, &images, follow);
    providers.publishOwned(std::make_unique<DjControlRequests>(*link));
}
