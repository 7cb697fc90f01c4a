#pragma once

#include <functional>

// Whether the application counts as connected to the engine now.
using ConnectedProbe = std::function<bool()>;
