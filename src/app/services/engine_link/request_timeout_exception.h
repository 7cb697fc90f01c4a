#pragma once

#include "utils/engine_error.h"

// A request whose deadline passed without a reply; the engine may still have acted on it.
class RequestTimeoutException final : public EngineError {
public:
    static inline const QString kMessage = QStringLiteral("Request timed out");

    RequestTimeoutException() : EngineError(Kind::TimedOut, kMessage) {}
};
