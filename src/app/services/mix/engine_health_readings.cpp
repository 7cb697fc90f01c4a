/*
 * Hands out pointers to three values the registered engine link keeps, so a reading must not be
 * used after that link is gone.
 */
#include "services/mix/engine_health_readings.h"

#include "services/engine_link/web_socket_service.h"
#include "utils/provider_registry.h"

std::optional<EngineHealthReadings> EngineHealthReadings::from(const ProviderRegistry& providers)
{
    const WebSocketService* link = providers.find<WebSocketService>();
    if (!link)
        return std::nullopt;
    return EngineHealthReadings{&link->engineStartup(), &link->engineCapabilities(), &link->acsWindows()};
}
