/*
 * Filters the engine's audio wake values so that only known states and usable durations get
 * through.
 */
#include "models/mix/audio_wake_reading.h"

#include "utils/text_one_of.h"

#include <cmath>

std::optional<QString> AudioWakeReading::knownState(const std::optional<QString>& state)
{
    return textOneOf(state, {"ready", "parked", "waking", "lost"});
}

std::optional<double> AudioWakeReading::wakingSeconds(std::optional<double> seconds)
{
    // NaN and positive infinity would both pass the sign test alone.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
        return std::nullopt;
    return seconds;
}
