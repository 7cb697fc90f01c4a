#pragma once

#include "utils/engine_error.h"

// The engine refused a request whose caller needs it to succeed; `message`
// is the engine's own sentence or one built from the action and its subject.
class RequestRefusedException final : public EngineError {
public:
    explicit RequestRefusedException(const QString& message) : EngineError(Kind::Refused, message) {}

    [[nodiscard]] const QString& message() const { return text(); }
};
