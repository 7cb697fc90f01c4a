#pragma once

#include "models/mix/target_bpm_reading.h"
#include "services/engine_link/engine_frame.h"
#include "utils/failure_slot.h"
#include "utils/json_writer.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class WebSocketService;

// What the host's DJ controls ask of the engine: smooth seeks, the target
// tempo and undo of the last timeline edit.
class DjControlRequests final {
public:
    static constexpr std::chrono::milliseconds kUndoTimeout{120'000};

    explicit DjControlRequests(WebSocketService& link) : _link(link) {}

    // Tracked gestures; true when the frame went out.
    bool seekRelative(double offsetDownbeats);
    bool seekDownbeat(double downbeat);

    // The engine's reading from a "success" reply; none for any other status
    // or a failure, whose error then lands in `slot`.
    QCoro::Task<std::optional<TargetBpmReading>> getTargetBpm(std::shared_ptr<FailureSlot> slot);
    // `target` none sets Auto.
    QCoro::Task<std::optional<TargetBpmReading>> setTargetBpm(std::optional<double> target,
                                                              std::shared_ptr<FailureSlot> slot);
    // The reply, whatever its status; fails with the link's error.
    QCoro::Task<EngineFrame> requestUndoLastEdit();

    [[nodiscard]] bool isConnected() const;

private:
    QCoro::Task<std::optional<TargetBpmReading>> readTarget(OrderedJson frame, std::shared_ptr<FailureSlot> slot);

    WebSocketService& _link;
};
