#pragma once

#include <optional>

// The engine started a song preview; it lasts `seconds` when it said so.
struct ClipPreviewStarted final {
    std::optional<double> seconds;
};
