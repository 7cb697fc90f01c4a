#pragma once

#include "support/task_runner.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// An address that accepts one connection and never answers its upgrade; it
// stops listening once the link has connected, so the TCP probe that
// follows the hand-shake time-out finds the port closed.
class SilentEngine {
public:
    explicit SilentEngine(const QHostAddress& address)
    {
        if (_server.listen(address))
            _port = _server.serverPort();
    }

    [[nodiscard]] bool isListening() const { return _server.isListening(); }
    [[nodiscard]] quint16 port() const { return _port; }

    // Waits for the link's connection, keeps it open and closes the port.
    [[nodiscard]] bool acceptAndClose()
    {
        if (!TestSupport::waitUntil([this] { return _server.hasPendingConnections(); }))
            return false;
        _accepted.reset(_server.nextPendingConnection());
        _accepted->setParent(nullptr);
        _server.close();
        return true;
    }

private:
    QTcpServer _server;
    quint16 _port = 0;
    std::unique_ptr<QTcpSocket> _accepted;
};
