#pragma once

#include "models/engine/audio_health.h"
#include "models/engine/fleet_worker.h"
#include "utils/engine_failure.h"
#include "utils/json_writer.h"

#include <QList>

#include <QCoroFwd>
#include <QString>

#include <chrono>

class WebSocketService;

// The engine's workers and its audio output. Each request answers its
// decoded value or why there is none.
class WorkerRequests final {
public:
    static constexpr std::chrono::milliseconds kStartMixWorkerTimeout{90'000};
    static constexpr std::chrono::milliseconds kWorkerOpTimeout{166'000};

    explicit WorkerRequests(WebSocketService& link) : _link(link) {}

    // A "success" reply first clears the mix worker's reported health.
    QCoro::Task<EngineResult<void>> requestStartMixWorker();
    // `operation` is "start", "stop" or "restart"; any other throws
    // `std::invalid_argument` at once and sends nothing. The reply's "worker" object.
    QCoro::Task<EngineResult<OrderedJson>> workerOp(QString worker, QString operation);
    QCoro::Task<EngineResult<void>> reconnectAudio();
    // The reply's "health" object.
    QCoro::Task<EngineResult<OrderedJson>> getAudioHealth();
    // "fleet"."workers".
    QCoro::Task<EngineResult<OrderedJson>> getFleetStatus();

    // The same three, decoded for the host controls.
    // "fleet"."workers" in the engine's order.
    QCoro::Task<EngineResult<QList<FleetWorker>>> fleetWorkers();
    // Starts (`on`) or stops the worker; whether the reply's "worker" runs.
    QCoro::Task<EngineResult<bool>> switchWorker(QString worker, bool on);
    // The reply's "health" object.
    QCoro::Task<EngineResult<AudioHealth>> audioHealth();

private:
    QCoro::Task<EngineResult<OrderedJson>> objectReply(OrderedJson frame, std::chrono::milliseconds timeout,
                                                       std::string_view outer, std::string_view inner);

    WebSocketService& _link;
};
