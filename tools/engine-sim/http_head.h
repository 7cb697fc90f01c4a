#pragma once

#include <QByteArray>

#include <optional>

class QTcpSocket;

// The head of the HTTP request waiting on `socket`, each of its lines ending
// in CRLF but without the blank line that closes it, and left unread; none while it is still arriving. A head that grows
// past 16 KiB without ending aborts the socket.
[[nodiscard]] std::optional<QByteArray> peekRequestHead(QTcpSocket* socket);
