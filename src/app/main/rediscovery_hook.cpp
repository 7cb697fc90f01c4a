/*
 * Gives the link a callback that keeps its own copy of the factory but borrows the clock, which
 * must therefore outlive it.
 */
#include "main/rediscovery_hook.h"

#include "services/discovery/superseding_host_address.h"
#include "services/engine_link/web_socket_service.h"

#include <QCoroTask>

void fillRediscoveryHook(WebSocketService& link, ServiceBrowserFactory factory, Clock& clock)
{
    link.setRediscoverHost([factory = std::move(factory), &clock](QString installId) {
        return discoverSupersedingHostAddress(std::move(installId), factory, clock);
    });
}
