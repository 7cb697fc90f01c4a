#pragma once

#include "utils/engine_error.h"

// A request whose socket was torn down while it waited for its reply.
class WebSocketDisconnectedException final : public EngineError {
public:
    static inline const QString kMessage = QStringLiteral("WebSocket disconnected");

    WebSocketDisconnectedException() : EngineError(Kind::Disconnected, kMessage) {}
};
