/*
 * Publishes the album art objects and hangs one handler on the link's connecting signal. Each dial
 * passes its address to the art, but the stores are reset only when the address differs from the
 * one dialled before.
 */
#include "main/publish_library_state.h"

#include "main/publish_link_stores.h"
#include "services/album_art/album_art_images.h"
#include "services/album_art/album_art_service.h"
#include "services/engine_link/web_socket_service.h"
#include "state/library/catalog_processing_store.h"
#include "state/library/transcribe_store.h"
#include "state/readiness_store.h"
#include "utils/provider_registry.h"

#include <QPointer>

#include <memory>

void publishLibraryState(ProviderRegistry& providers, WebSocketService& link, const LinkStores& stores)
{
    AlbumArtService& art = providers.publishOwned(std::make_unique<AlbumArtService>());
    providers.publishOwned(std::make_unique<AlbumArtImages>(art));

    // What the stores hold belongs to one engine: another address starts them afresh.
    auto lastAddress = std::make_shared<QString>();
    CatalogProcessingStore& processing = *stores.catalogProcessing;
    TranscribeStore& transcribe = *stores.transcribe;
    QPointer<ReadinessStore> readiness = stores.readiness;
    // The processing store is the context object, so the connection ends with it. The art and the
    // transcribe store are captured by plain reference and must live as long as the signal can
    // fire; readiness may be absent and is tested.
    QObject::connect(&link, &WebSocketService::connecting, &processing,
                     [&art, &processing, &transcribe, readiness, lastAddress](const QString& address) {
                         art.configure(address);
                         // An empty last address means nothing was dialled yet. Dialling A, A,
                         // then B resets only at B. The texts are compared, so another spelling of
                         // the same address also resets.
                         if (!lastAddress->isEmpty() && *lastAddress != address) {
                             processing.reset();
                             transcribe.reset();
                             if (readiness)
                                 readiness->reset();
                         }
                         *lastAddress = address;
                     });
}
