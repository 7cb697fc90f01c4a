/*
 * Peeks rather than reads, so whoever takes the socket next still finds the whole request from its
 * first byte.
 */
#include "http_head.h"

#include <QTcpSocket>

namespace {

constexpr qint64 kMaxHeadBytes = 16 * 1024;

}  // namespace

std::optional<QByteArray> peekRequestHead(QTcpSocket* socket)
{
    const QByteArray buffered = socket->peek(kMaxHeadBytes);
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd >= 0)
        return buffered.left(headEnd + 2);
    if (buffered.size() >= kMaxHeadBytes)
        socket->abort();
    return std::nullopt;
}
