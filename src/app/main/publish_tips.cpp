/*
 * Collects the tips controller's sources from the registry and the link, then publishes, registers
 * and loads the controller. The playlist and request stores are optional; without them the
 * controller goes without those signals.
 */
#include "main/publish_tips.h"

#include "platform/method_channel.h"
#include "services/engine_link/web_socket_service.h"
#include "services/launch/launch_tips_enabled.h"
#include "state/library/playlist_store.h"
#include "state/mix_status_store.h"
#include "state/mix_store.h"
#include "state/request_store.h"
#include "tutorial/record_tutorial_gesture.h"
#include "tutorial/tutorial_controller.h"
#include "utils/detached_task.h"
#include "utils/provider_registry.h"

#include <QCoroTask>
#include <QPointer>

void publishTips(ProviderRegistry& providers, Clock& clock, std::shared_ptr<PreferenceStore> preferences,
                 const MethodChannel& launchChannel)
{
    WebSocketService* const link = providers.find<WebSocketService>();
    MixStatusStore* const mixStatus = providers.find<MixStatusStore>();
    MixStore* const mix = providers.find<MixStore>();
    if (!link || !mixStatus || !mix)
        return;
    TutorialController::Sources sources;
    sources.mixStatus = mixStatus;
    sources.mix = mix;
    if (PlaylistStore* const playlists = providers.find<PlaylistStore>()) {
        sources.playlists = playlists;
        // Answers false once the playlist store is gone, the same as when it holds no origins.
        sources.playlistExists = [store = QPointer<PlaylistStore>(playlists)] { return store && store->hasOrigins(); };
    }
    // These two point into the link itself, so the link must outlive the controller that reads
    // them.
    sources.engineCapabilities = &link->engineCapabilities();
    sources.engineStartup = &link->engineStartup();
    // Copies the channel, because the caller's reference may end before the launch value is read.
    sources.launchTips = [launchChannel] { return readLaunchTipsEnabled(launchChannel); };
    TutorialController& tips = providers.publishOwned(std::make_unique<TutorialController>(std::move(sources), clock));
    registerTutorialController(&tips);
    if (RequestStore* const requests = providers.find<RequestStore>()) {
        // The controller is the connection's context object, so the connection ends when either
        // side is destroyed.
        QObject::connect(requests, &RequestStore::songRequested, &tips,
                         [] { recordTutorialGesture(QStringLiteral("request_toggle")); });
    }
    // Runs last, after the controller is registered and connected, and detached, so gestures can
    // arrive before the saved state is in.
    startDetached(tips.load(std::move(preferences)), QStringLiteral("tips"), QStringLiteral("loading the tips state"));
}
