/*
 * Answers HTTP image requests on the loopback interface with a single-colour PNG derived from the
 * id in the path. A socket's bytes are only peeked at until the blank line ending the request head
 * shows up, then one response is written and the connection closes.
 */
#include "art_server.h"

#include <QBuffer>
#include <QColor>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>
#include <QUrl>

namespace {

constexpr qint64 kMaxHeadBytes = 16 * 1024;
constexpr int kSide = 96;

QByteArray pngFor(const QString& clipId)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    // The remainder is taken before the cast to int, so the hue stays within 0 to 359 even for
    // large hashes; a hash of 725 gives hue 5.
    image.fill(QColor::fromHsv(int(qHash(clipId) % 360), 140, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ArtServer::ArtServer(QObject* parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool ArtServer::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

void ArtServer::answer(QTcpSocket* socket)
{
    // Peeking leaves the bytes in the socket, so a head split over several packets is seen from
    // its start on the next readyRead.
    const QByteArray buffered = socket->peek(kMaxHeadBytes);
    const qsizetype headEnd = buffered.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // A full 16384 bytes without a blank line means the head exceeds the limit, and the
        // connection is dropped without a response. A shorter buffer just waits for more data.
        if (buffered.size() >= kMaxHeadBytes)
            socket->abort();
        return;
    }
    // From here the request is settled; further bytes must not trigger another answer.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = buffered.left(buffered.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.size() >= 2 ? requestLine.at(1) : QByteArray();
    const QByteArray prefix = "/images/";
    const QByteArray suffix = ".png";
    if (requestLine.value(0) == "GET" && target.startsWith(prefix) && target.endsWith(suffix)) {
        // Prefix and suffix cannot overlap, so the length is never negative. The id is cut out
        // before percent-decoding, so an encoded slash or dot cannot affect the match above.
        const QString clipId = QUrl::fromPercentEncoding(target.mid(prefix.size(), target.size() - prefix.size() - suffix.size()));
        socket->write(response("200 OK", "image/png", pngFor(clipId)));
    } else {
        socket->write(response("404 Not Found", "text/plain", "not found"));
    }
    socket->disconnectFromHost();
}
