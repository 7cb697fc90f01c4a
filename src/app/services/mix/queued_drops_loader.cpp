/*
 * Builds the load function for the queued drops store, which sends the request and decodes the
 * reply.
 */
#include "services/mix/queued_drops_loader.h"

#include "models/mix/queued_drop_list.h"
#include "services/engine_link/engine_frame.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <simdjson.h>
#include <QCoroTask>

namespace {

constexpr std::chrono::milliseconds kQueuedDropsTimeout{10'000};

// Takes `request` by value so that the coroutine keeps its own copy while it is suspended.
QCoro::Task<std::optional<QList<QueuedDrop>>> loadQueuedDrops(EngineRequest request)
{
    QCoro::Task<EngineFrame> answer = request(OrderedJson{{"action", "get_queued_drops"}}, kQueuedDropsTimeout);
    const EngineFrame reply = co_await std::move(answer);
    co_return queuedDropsFromJson(reply.member("queued_drops"));
}

}  // namespace

QueuedDropsStore::Load queuedDropsLoader(EngineRequest request)
{
    // Copies the captured request on each call, so the loader can be used repeatedly.
    return [request = std::move(request)] { return loadQueuedDrops(request); };
}
