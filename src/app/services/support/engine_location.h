#pragma once

#include <QString>

#include <optional>

// Whether the engine runs on this computer, so that it can read a file this
// application wrote: the engine's own word on whether it is reached over
// loopback, or before it said, whether its address is a loopback address.
[[nodiscard]] bool engineRunsOnThisComputer(std::optional<bool> isLoopback, const QString& engineUrl);
