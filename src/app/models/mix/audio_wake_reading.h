#pragma once

#include <QString>

#include <optional>

// How the engine reports its audio waking up, as the stores keep it.
namespace AudioWakeReading {

// "ready", "parked", "waking" or "lost"; any other text is none.
[[nodiscard]] std::optional<QString> knownState(const std::optional<QString>& state);

// Seconds the audio has been waking: a finite number of at least 0, else none.
[[nodiscard]] std::optional<double> wakingSeconds(std::optional<double> seconds);

}  // namespace AudioWakeReading
