/*
 * Sends one request and sorts its ending: a success reply is returned, another status or a runtime
 * failure becomes an empty optional, and a logic error is rethrown.
 */
#include "services/engine_link/success_reply.h"

#include "services/engine_link/web_socket_service.h"

#include <exception>
#include <stdexcept>
#include <QCoroTask>
#include <nlohmann/json.hpp>

QCoro::Task<std::optional<EngineFrame>> successReplyOrNone(WebSocketService& link, OrderedJson frame,
                                                           std::chrono::milliseconds timeout)
{
    std::optional<EngineFrame> reply;
    try {
        reply = co_await link.sendRequest(std::move(frame), timeout);
    } catch (const std::logic_error&) {
        // Must stand before the std::exception handler, which would otherwise catch logic errors
        // too.
        throw;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (reply->text("status") != QStringLiteral("success"))
        co_return std::nullopt;
    co_return reply;
}
