#pragma once

#include "models/mix/target_bpm_reading.h"
#include "utils/engine_failure.h"

#include <QCoroFwd>

#include <optional>

class TimelineRequests;
class WebSocketService;

// What the host's DJ controls ask of the engine: smooth seeks and the target
// tempo here, undo of the last timeline edit through the timeline requests.
class DjControlRequests final {
public:
    DjControlRequests(WebSocketService& link, TimelineRequests& timeline)
        : _link(link)
        , _timeline(timeline)
    {
    }

    // Tracked gestures: done when the frame went out, else not connected.
    EngineResult<void> seekRelative(double offsetDownbeats);
    EngineResult<void> seekDownbeat(double downbeat);

    // The engine's reading from a "success" reply; any other reply is a refusal.
    QCoro::Task<EngineResult<TargetBpmReading>> getTargetBpm();
    // Sets a fixed target, or auto with none; answers the engine's new reading.
    QCoro::Task<EngineResult<TargetBpmReading>> setTargetBpm(std::optional<double> bpm);

    [[nodiscard]] TimelineRequests& timeline() const { return _timeline; }

    [[nodiscard]] bool isConnected() const;

private:
    WebSocketService& _link;
    TimelineRequests& _timeline;
};
