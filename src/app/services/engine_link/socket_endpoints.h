#pragma once

#include <QHostAddress>
#include <QMetaType>

// The two ends of the engine socket once it opened: ours and the engine's.
struct SocketEndpoints final {
    QHostAddress localAddress;
    quint16 localPort = 0;
    QHostAddress peerAddress;
    quint16 peerPort = 0;

    bool operator==(const SocketEndpoints&) const = default;
};

Q_DECLARE_METATYPE(SocketEndpoints)
