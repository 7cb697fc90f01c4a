#pragma once

#include "services/engine_link/socket_endpoints.h"

#include <QByteArray>
#include <QList>

// The kernel's tables of TCP connections, as /proc/net/tcp and tcp6 list them.
struct TcpConnectionTables {
    QByteArray tcp;
    QByteArray tcp6;

    [[nodiscard]] static TcpConnectionTables read();
};

// Whether the engine's end of the socket is a connection of this computer
// owned by one of `uids`: an established entry from the engine's address and
// port to ours. An address that only looks local (a forwarded port, another
// user's process) fails the check.
[[nodiscard]] bool engineEndIsLocal(const SocketEndpoints& endpoints, const TcpConnectionTables& tables,
                                    const QList<uint>& uids);

// The owners an engine on this computer may run as: this user, root, and the
// user named by QUORBEL_ENGINE_UID when it is set (an engine run as a system user).
[[nodiscard]] QList<uint> localEngineOwners();
