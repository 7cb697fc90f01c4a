/*
 * Turns a request that may throw into a plain value: a finished request fills `reply`, a failed
 * one fills `error`, and the other member stays empty.
 */
#include "services/engine_link/request_outcome.h"

#include "services/engine_link/web_socket_not_connected_exception.h"

#include <QCoroTask>

QCoro::Task<RequestOutcome> RequestOutcome::of(QCoro::Task<EngineFrame> request)
{
    RequestOutcome outcome;
    try {
        outcome.reply = co_await std::move(request);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

RequestOutcome RequestOutcome::notConnected()
{
    return RequestOutcome{std::nullopt, std::make_exception_ptr(WebSocketNotConnectedException())};
}
