/*
 * Serves generated PNG pictures over HTTP on the loopback interface. Each accepted socket waits
 * until peekRequestHead yields a request head, gets one response and is then closed, so a
 * connection carries a single exchange. The picture is computed from the clip id on each request,
 * and nothing is cached.
 */
#include "art_endpoint.h"

#include "http_head.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <QUrl>

namespace {

QByteArray response(const QByteArray& status, const QByteArray& type, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

ArtEndpoint::ArtEndpoint(QObject* parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &ArtEndpoint::accept);
}

bool ArtEndpoint::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

void ArtEndpoint::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ArtEndpoint::answer(QTcpSocket* socket)
{
    const std::optional<QByteArray> head = peekRequestHead(socket);
    if (!head)
        return;
    // Body bytes arriving later would emit readyRead again and cause a second response on the same
    // socket.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QList<QByteArray> requestLine = head->left(head->indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.size() >= 2 ? requestLine.at(1) : QByteArray();
    const QByteArray prefix = "/images/";
    const QByteArray suffix = ".png";
    // The size test turns away an empty id: "/images/.png" has 8 + 4 = 12 characters and gets 404,
    // while "/images/a.png" has 13 and yields "a".
    if (requestLine.value(0) == "GET" && target.startsWith(prefix) && target.endsWith(suffix)
        && target.size() > prefix.size() + suffix.size()) {
        const QByteArray encoded = target.mid(prefix.size(), target.size() - prefix.size() - suffix.size());
        ++_served;
        socket->write(response("200 OK", "image/png", pictureOf(QUrl::fromPercentEncoding(encoded))));
    } else {
        socket->write(response("404 Not Found", "text/plain", "not found"));
    }
    // Qt closes the socket only after the queued response bytes are written.
    socket->disconnectFromHost();
}

QByteArray ArtEndpoint::pictureOf(const QString& clipId)
{
    const QByteArray hash = QCryptographicHash::hash(clipId.toUtf8(), QCryptographicHash::Sha1);
    // Scales a byte to a hue of 0 to 359: 0 gives 0, 128 gives 180, 255 gives 359. The cast
    // matters because a signed char could produce a negative hue.
    const auto hue = [&hash](int at) { return (static_cast<unsigned char>(hash.at(at)) * 359) / 255; };
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A new QImage holds uninitialised pixels, so the background must cover all of it.
    painter.fillRect(image.rect(), QColor::fromHsv(hue(0), 160, 120));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(hue(1), 200, 220));
    painter.drawEllipse(QPointF(kSide * 0.35, kSide * 0.6), kSide * 0.3, kSide * 0.3);
    painter.setBrush(QColor::fromHsv(hue(2), 140, 250, 200));
    painter.drawRect(QRectF(kSide * 0.5, kSide * 0.15, kSide * 0.35, kSide * 0.35));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
