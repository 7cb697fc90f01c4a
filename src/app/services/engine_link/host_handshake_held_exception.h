#pragma once

#include "utils/engine_error.h"

#include <optional>

// A request held back because the engine build check has not passed yet.
class HostHandshakeHeldException final : public EngineError {
public:
    explicit HostHandshakeHeldException(std::optional<QString> action = std::nullopt);

    [[nodiscard]] const std::optional<QString>& action() const { return _action; }

private:
    std::optional<QString> _action;
};
