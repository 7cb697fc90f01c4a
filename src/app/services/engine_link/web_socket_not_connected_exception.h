#pragma once

#include "utils/engine_error.h"

// A request that could not be sent because there is no open socket.
class WebSocketNotConnectedException final : public EngineError {
public:
    static inline const QString kMessage = QStringLiteral("WebSocket not connected");

    WebSocketNotConnectedException() : EngineError(Kind::NotConnected, kMessage) {}
};
