#pragma once

#include "services/engine_link/engine_frame.h"
#include "utils/json_writer.h"

#include <QCoroFwd>
#include <QString>

#include <chrono>
#include <optional>

class WebSocketService;
struct FailureSlot;

// The engine's workers and its audio output.
class WorkerRequests final {
public:
    static constexpr std::chrono::milliseconds kStartMixWorkerTimeout{90'000};
    static constexpr std::chrono::milliseconds kWorkerOpTimeout{166'000};

    explicit WorkerRequests(WebSocketService& link) : _link(link) {}

    // Raw; a "success" reply first clears the mix worker's reported health.
    QCoro::Task<EngineFrame> requestStartMixWorker();
    // `operation` is "start", "stop" or "restart"; any other gives none at
    // once and sends nothing. The reply's "worker" object on "success".
    QCoro::Task<std::optional<OrderedJson>> workerOp(QString worker, QString operation, FailureSlot* failure);
    // The whole reply when "success"; a failed request goes into `failure` when given.
    QCoro::Task<std::optional<EngineFrame>> reconnectAudio(FailureSlot* failure = nullptr);
    // Value or none: the reply's "health" object.
    QCoro::Task<std::optional<OrderedJson>> getAudioHealth();
    // Value or none: "fleet"."workers" when both are objects.
    QCoro::Task<std::optional<OrderedJson>> getFleetStatus();

private:
    WebSocketService& _link;
};
