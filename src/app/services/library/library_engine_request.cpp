/*
 * Looks up the published web socket link and adapts it to an engine request, or returns a
 * default-constructed one without a link.
 */
#include "services/library/library_engine_request.h"

#include "services/engine_link/link_engine_request.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/provider_registry.h"

EngineRequest libraryEngineRequest(const ProviderRegistry& providers)
{
    WebSocketService* link = providers.find<WebSocketService>();
    if (!link)
        return {};
    return linkEngineRequest(link);
}
