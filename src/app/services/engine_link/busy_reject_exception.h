#pragma once

#include "utils/engine_error.h"

#include <optional>

// The engine answered "busy" until the request ran out of retries.
class BusyRejectException final : public EngineError {
public:
    explicit BusyRejectException(std::optional<QString> heldBy = std::nullopt);

    // What the engine said kept it busy, when it said so.
    [[nodiscard]] const std::optional<QString>& heldBy() const { return _heldBy; }

private:
    std::optional<QString> _heldBy;
};
