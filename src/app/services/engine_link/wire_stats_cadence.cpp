/*
 * Compares each beat's counters with the last set sent, so while nothing changes 14 beats pass
 * without them and the 15th carries them.
 */
#include "services/engine_link/wire_stats_cadence.h"

#include <nlohmann/json.hpp>

std::optional<OrderedJson> WireStatsCadence::due(const WireLossCounters& counters, qint64 framesSent)
{
    ++_beatsSinceSent;
    // The frame count is not compared, so its growth alone makes no beat due.
    if (_lastSent && *_lastSent == counters && _beatsSinceSent < kRepeatEveryBeats)
        return std::nullopt;
    _lastSent = counters;
    _beatsSinceSent = 0;
    OrderedJson stats{{"frames", framesSent}};
    counters.appendTo(stats);
    return stats;
}

void WireStatsCadence::reset()
{
    _lastSent.reset();
    _beatsSinceSent = 0;
}
