#include "services/workers/worker_requests.h"

#include "services/engine_link/success_reply.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/ordered_json_of.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

std::optional<OrderedJson> objectOf(const std::optional<EngineFrame>& frame, std::string_view key)
{
    if (!frame)
        return std::nullopt;
    const std::optional<simdjson::dom::element> value = frame->member(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return orderedJsonOf(*value);
}

}  // namespace

QCoro::Task<EngineFrame> WorkerRequests::requestStartMixWorker()
{
    OrderedJson frame{{"action", "start_worker"}, {"worker", "mix_manager"}};
    EngineFrame reply = co_await _link.sendRequest(std::move(frame), kStartMixWorkerTimeout);
    if (reply.text("status") == QStringLiteral("success"))
        _link.clearWorkerHealth();
    co_return reply;
}

QCoro::Task<std::optional<OrderedJson>> WorkerRequests::workerOp(QString worker, QString operation, FailureSlot* failure)
{
    const char* action = nullptr;
    if (operation == QStringLiteral("start"))
        action = "start_worker";
    else if (operation == QStringLiteral("stop"))
        action = "stop_worker";
    else if (operation == QStringLiteral("restart"))
        action = "restart_worker";
    if (!action)
        co_return std::nullopt;
    OrderedJson frame{{"action", action}, {"worker", JsonWriter::utf8(worker)}};
    const std::optional<EngineFrame> reply = co_await successReplyOrNone(_link, std::move(frame), kWorkerOpTimeout, failure);
    co_return objectOf(reply, "worker");
}

QCoro::Task<std::optional<EngineFrame>> WorkerRequests::reconnectAudio(FailureSlot* failure)
{
    OrderedJson frame{{"action", "reconnect_audio"}};
    co_return co_await successReplyOrNone(_link, std::move(frame), kWorkerOpTimeout, failure);
}

QCoro::Task<std::optional<OrderedJson>> WorkerRequests::getAudioHealth()
{
    OrderedJson frame{{"action", "get_audio_health"}};
    const std::optional<EngineFrame> reply =
        co_await successReplyOrNone(_link, std::move(frame), EngineRequests::kDefaultTimeout, nullptr);
    co_return objectOf(reply, "health");
}

QCoro::Task<std::optional<OrderedJson>> WorkerRequests::getFleetStatus()
{
    OrderedJson frame{{"action", "get_fleet_status"}};
    const std::optional<EngineFrame> reply =
        co_await successReplyOrNone(_link, std::move(frame), EngineRequests::kDefaultTimeout, nullptr);
    const std::optional<EngineFrame> fleet = reply ? reply->memberFrame("fleet") : std::nullopt;
    co_return objectOf(fleet, "workers");
}
