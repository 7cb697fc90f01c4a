#include "main/publish_support_services.h"

#include "platform/clock.h"
#include "platform/system_clipboard.h"
#include "platform/system_standard_directories.h"
#include "services/engine_link/web_socket_service.h"
#include "services/support/support_services.h"
#include "state/mix_store.h"
#include "utils/provider_registry.h"

#include <memory>

void publishSupportServices(ProviderRegistry& providers)
{
    WebSocketService* const link = providers.find<WebSocketService>();
    MixStore* const mix = providers.find<MixStore>();
    if (!link || !mix)
        return;
    Clipboard& clipboard = providers.publishOwned<Clipboard>(std::make_unique<SystemClipboard>());
    StandardDirectories& directories =
        providers.publishOwned<StandardDirectories>(std::make_unique<SystemStandardDirectories>());
    providers.publishOwned(std::make_unique<SupportServices>(*link, *mix, clipboard, directories, Clock::system()));
}
