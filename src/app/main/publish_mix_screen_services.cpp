#include "main/publish_mix_screen_services.h"

#include "services/album_art/album_art_service.h"
#include "services/saved_mixes/saved_mix_requests.h"
#include "services/timeline/timeline_requests.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/dj_control_requests.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"
#include "services/mix/mix_launch_services.h"
#include "widgets/mix_launcher/start_mix_from_selection.h"
#include "widgets/playlists/playlist_mix_button.h"

#include <QCoroTask>

#include <memory>

void publishMixScreenServices(ProviderRegistry& providers)
{
    WebSocketService* const link = providers.find<WebSocketService>();
    if (!link)
        return;
    // Art follows the engine when the LAN names a new address for it too.
    if (AlbumArtService* const art = providers.find<AlbumArtService>())
        QObject::connect(link, &WebSocketService::addressChanged, link, [art](const QString& address) { art->configure(address); });
    if (TimelineRequests* const timeline = providers.find<TimelineRequests>())
        providers.publishOwned(std::make_unique<DjControlRequests>(*link, *timeline));
    // A playlist's "Mix" button starts its mix through the launcher, with the
    // stores published by the time it is pressed.
    PlaylistMixButton::setStarter([registry = &providers](QWidget* context, QString label, std::optional<qint64> count,
                                                          QStringList playlists) {
        return startMixFromSelection(context, MixLaunchServices::from(*registry), label, count, std::nullopt, playlists);
    });
}
