#include "health_endpoint.h"

#include "http_head.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocketServer>

namespace {

bool isWebSocketUpgrade(const QByteArray& head)
{
    return head.toLower().contains("upgrade: websocket");
}

QByteArray requestTarget(const QByteArray& head)
{
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    return requestLine.size() >= 2 ? requestLine.at(1) : QByteArray();
}

QByteArray httpResponse(const QByteArray& status, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

HealthEndpoint::HealthEndpoint(QWebSocketServer* webSockets, QObject* parent)
    : QObject(parent)
    , _webSockets(webSockets)
    , _body({{"role", "appserver"},
             {"build",
              {{"version", ENGINE_SIM_VERSION},
               {"flavor", "dev"},
               {"root", QCoreApplication::applicationDirPath().toStdString()}}}})
{
    connect(&_server, &QTcpServer::newConnection, this, &HealthEndpoint::accept);
}

bool HealthEndpoint::listen(quint16 port)
{
    return _server.listen(QHostAddress::LocalHost, port);
}

void HealthEndpoint::accept()
{
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { sort(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HealthEndpoint::sort(QTcpSocket* socket)
{
    const std::optional<QByteArray> requestHead = peekRequestHead(socket);
    if (!requestHead)
        return;  // wait for the rest of the head
    disconnect(socket, nullptr, this, nullptr);
    const QByteArray& head = *requestHead;
    if (isWebSocketUpgrade(head)) {
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setParent(nullptr);
        _webSockets->handleConnection(socket);  // owns the socket from here, unread head included
        return;
    }
    answerHttp(socket, head);
}

void HealthEndpoint::answerHttp(QTcpSocket* socket, const QByteArray& head)
{
    const bool health = head.startsWith("GET ") && requestTarget(head) == "/healthz";
    if (health && _silent)
        return;
    socket->write(health ? httpResponse("200 OK", QByteArray::fromStdString(_body.dump()))
                         : httpResponse("404 Not Found", R"({"error":"not_found"})"));
    socket->disconnectFromHost();
}
