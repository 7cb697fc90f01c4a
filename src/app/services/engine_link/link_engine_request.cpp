/*
 * Wraps the link in a callable that may be kept longer than the link lives.
 */
#include "services/engine_link/link_engine_request.h"

#include "services/engine_link/web_socket_not_connected_exception.h"
#include "services/engine_link/web_socket_service.h"

#include <QPointer>
#include <nlohmann/json.hpp>
#include <QCoroTask>

EngineRequest linkEngineRequest(WebSocketService* link)
{
    return [link = QPointer<WebSocketService>(link)](OrderedJson frame, std::chrono::milliseconds timeout) {
        // QPointer turns null when the link is destroyed, so the check is made on each call.
        if (!link)
            throw WebSocketNotConnectedException();
        return link->sendRequest(std::move(frame), timeout);
    };
}
