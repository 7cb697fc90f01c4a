/*
 * Turns calls about the engine's workers and audio output into JSON request frames and decodes the
 * replies. The link sends each frame and waits. A failed request passes its error on unchanged,
 * and a reply lacking a required object becomes a malformed-reply error. The methods answering raw
 * JSON share objectReply, while the typed ones check the same fields and hand them to FleetWorker
 * or AudioHealth. The class holds only a reference to the link, which must outlive it and the
 * tasks it returns.
 */
#include "services/workers/worker_requests.h"

#include "services/engine_link/engine_requests.h"
#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "utils/json_object_reader.h"
#include "utils/ordered_json_of.h"
#include <simdjson.h>
#include <QCoroTask>
#include <nlohmann/json.hpp>

#include <stdexcept>

QCoro::Task<EngineResult<void>> WorkerRequests::requestStartMixWorker()
{
    OrderedJson frame{{"action", "start_worker"}, {"worker", "mix_manager"}};
    EngineResult<void> done = co_await doneOf(_link.sendRequest(std::move(frame), kStartMixWorkerTimeout));
    // A failed start leaves the reported health as it was; a successful one clears it before the
    // caller resumes.
    if (done.ok())
        _link.clearWorkerHealth();
    co_return done;
}

// Deliberately a plain function, not a coroutine, so a bad operation throws from the call itself.
// With a co_await in this body the exception would surface only when the task is awaited.
QCoro::Task<EngineResult<OrderedJson>> WorkerRequests::workerOp(QString worker, QString operation)
{
    const char* action = nullptr;
    if (operation == QStringLiteral("start"))
        action = "start_worker";
    else if (operation == QStringLiteral("stop"))
        action = "stop_worker";
    else if (operation == QStringLiteral("restart"))
        action = "restart_worker";
    if (!action)
        throw std::invalid_argument("a worker operation is start, stop or restart");
    OrderedJson frame{{"action", action}, {"worker", JsonWriter::utf8(worker)}};
    return objectReply(std::move(frame), kWorkerOpTimeout, "worker", {});
}

QCoro::Task<EngineResult<void>> WorkerRequests::reconnectAudio()
{
    // Reconnecting gets the same 166 s as a worker operation instead of the link's 10 s default.
    OrderedJson frame{{"action", "reconnect_audio"}};
    co_return co_await doneOf(_link.sendRequest(std::move(frame), kWorkerOpTimeout));
}

QCoro::Task<EngineResult<OrderedJson>> WorkerRequests::getAudioHealth()
{
    return objectReply(OrderedJson{{"action", "get_audio_health"}}, EngineRequests::kDefaultTimeout, "health", {});
}

QCoro::Task<EngineResult<OrderedJson>> WorkerRequests::getFleetStatus()
{
    return objectReply(OrderedJson{{"action", "get_fleet_status"}}, EngineRequests::kDefaultTimeout, "fleet", "workers");
}

// Answers the object under outer, or the one under inner inside it when inner is not empty. With
// "fleet" and "workers", {"fleet":{"workers":{"a":{}}}} gives {"a":{}}. Both names are views read
// after the wait, so they must outlive it, as string literals do.
QCoro::Task<EngineResult<OrderedJson>> WorkerRequests::objectReply(OrderedJson frame, std::chrono::milliseconds timeout,
                                                                   std::string_view outer, std::string_view inner)
{
    const EngineResult<EngineFrame> reply = co_await successOf(_link.sendRequest(std::move(frame), timeout));
    if (!reply.ok())
        co_return reply.error();
    JsonObjectReader reader = reply->reader();
    const simdjson::dom::object value = reader.requiredObject(outer);
    if (reader.failed())
        co_return malformedReply(reader.error());
    if (inner.empty())
        co_return orderedJsonOf(*reader.field(outer));
    // The nested reader is given the path of the outer field, so its errors are placed within the
    // whole reply.
    JsonObjectReader nested(value, reader.fieldPath(outer));
    (void)nested.requiredObject(inner);
    if (nested.failed())
        co_return malformedReply(nested.error());
    co_return orderedJsonOf(*nested.field(inner));
}

QCoro::Task<EngineResult<QList<FleetWorker>>> WorkerRequests::fleetWorkers()
{
    OrderedJson frame{{"action", "get_fleet_status"}};
    const EngineResult<EngineFrame> reply =
        co_await successOf(_link.sendRequest(std::move(frame), EngineRequests::kDefaultTimeout));
    if (!reply.ok())
        co_return reply.error();
    JsonObjectReader reader = reply->reader();
    const simdjson::dom::object fleet = reader.requiredObject("fleet");
    if (reader.failed())
        co_return malformedReply(reader.error());
    JsonObjectReader nested(fleet, reader.fieldPath("fleet"));
    const simdjson::dom::object workers = nested.requiredObject("workers");
    if (nested.failed())
        co_return malformedReply(nested.error());
    // A simdjson object only refers to the parsed document, so it is decoded while the reply is
    // still in scope.
    co_return FleetWorker::listFromWire(workers);
}

QCoro::Task<EngineResult<bool>> WorkerRequests::switchWorker(QString worker, bool on)
{
    OrderedJson frame{{"action", on ? "start_worker" : "stop_worker"}, {"worker", JsonWriter::utf8(worker)}};
    const EngineResult<EngineFrame> reply = co_await successOf(_link.sendRequest(std::move(frame), kWorkerOpTimeout));
    if (!reply.ok())
        co_return reply.error();
    // Called only to check that "worker" is an object. The answer comes from that object and is
    // not assumed from the value of on.
    JsonObjectReader reader = reply->reader();
    (void)reader.requiredObject("worker");
    if (reader.failed())
        co_return malformedReply(reader.error());
    co_return FleetWorker::runningOf(*reader.field("worker"));
}

QCoro::Task<EngineResult<AudioHealth>> WorkerRequests::audioHealth()
{
    OrderedJson frame{{"action", "get_audio_health"}};
    const EngineResult<EngineFrame> reply =
        co_await successOf(_link.sendRequest(std::move(frame), EngineRequests::kDefaultTimeout));
    if (!reply.ok())
        co_return reply.error();
    JsonObjectReader reader = reply->reader();
    const simdjson::dom::object health = reader.requiredObject("health");
    if (reader.failed())
        co_return malformedReply(reader.error());
    co_return AudioHealth::fromWire(health);
}
