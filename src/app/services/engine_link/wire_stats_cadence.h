#pragma once

#include "services/engine_link/wire_loss_counters.h"
#include "utils/json_writer.h"

#include <optional>

// Decides which heartbeats carry `wire_stats`: the first of every socket,
// then each one after a counter changed, and otherwise every 15th beat so the
// engine's view never goes stale.
class WireStatsCadence final {
public:
    static constexpr int kRepeatEveryBeats = 15;

    // Counts one beat; answers {"frames": framesSent, then the counters} when
    // this beat carries them.
    std::optional<OrderedJson> due(const WireLossCounters& counters, qint64 framesSent);
    // A new socket: the next beat carries them again.
    void reset();

private:
    std::optional<WireLossCounters> _lastSent;
    int _beatsSinceSent = 0;
};
