/*
 * Accepts the TCP connections itself, peeks at the request head and decides who serves it. A
 * WebSocket upgrade takes its socket to the WebSocket server with no bytes consumed; other
 * requests are answered here and the connection is closed, except for a silenced health request.
 * sort() may run several times for one socket until the head is complete, then drops its own
 * signal connection so that it decides once.
 */
#include "health_endpoint.h"

#include "http_head.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocketServer>

namespace {

bool isWebSocketUpgrade(const QByteArray& head)
{
    // Header names and values may come in mixed case, so the whole head is lowered before the
    // search.
    return head.toLower().contains("upgrade: websocket");
}

QByteArray requestTarget(const QByteArray& head)
{
    // peekRequestHead keeps the CRLF of the last line, so one is found even after a lone request
    // line. "GET /healthz HTTP/1.1" splits into three parts, the target second.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    return requestLine.size() >= 2 ? requestLine.at(1) : QByteArray();
}

QByteArray httpResponse(const QByteArray& status, const QByteArray& body, const QByteArray& contentType = "application/json",
                        const QByteArray& location = {})
{
    const QByteArray locationLine = location.isEmpty() ? QByteArray() : "Location: " + location + "\r\n";
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\n" + locationLine + "Content-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray statusLine(int status)
{
    switch (status) {
    case 200: return "200 OK";
    case 301: return "301 Moved Permanently";
    case 302: return "302 Found";
    case 404: return "404 Not Found";
    case 500: return "500 Internal Server Error";
    case 503: return "503 Service Unavailable";
    default: return QByteArray::number(status) + " Status";
    }
}

}  // namespace

HealthEndpoint::Answer HealthEndpoint::Answer::withStatus(int status, QByteArray body)
{
    return Answer{status, "application/json", std::move(body), {}};
}

HealthEndpoint::Answer HealthEndpoint::Answer::html(QByteArray page)
{
    return Answer{200, "text/html; charset=utf-8", std::move(page), {}};
}

HealthEndpoint::Answer HealthEndpoint::Answer::redirect(QByteArray location, int status)
{
    return Answer{status, "text/plain", {}, std::move(location)};
}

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
    // One signal can stand for several waiting connections, so the queue is emptied.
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
    // Bytes that arrive later must not run sort() again. The deleteLater connection has the socket
    // as its receiver and survives this.
    disconnect(socket, nullptr, this, nullptr);
    const QByteArray& head = *requestHead;
    if (isWebSocketUpgrade(head)) {
        // The new owner decides when the socket dies, so both the deletion on disconnect and the
        // parent link are undone before the handover.
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->setParent(nullptr);
        _webSockets->handleConnection(socket);  // owns the socket from here, unread head included
        return;
    }
    answerHttp(socket, head);
}

void HealthEndpoint::answerHttp(QTcpSocket* socket, const QByteArray& head)
{
    // The target is compared whole: "/healthz?x=1" gets a 404.
    const bool health = head.startsWith("GET ") && requestTarget(head) == "/healthz";
    if (health && _silent)
        return;
    if (!health)
        socket->write(httpResponse("404 Not Found", R"({"error":"not_found"})"));
    else if (_answer)
        socket->write(httpResponse(statusLine(_answer->status), _answer->body, _answer->contentType, _answer->location));
    else
        socket->write(httpResponse("200 OK", QByteArray::fromStdString(_body.dump())));
    // Pending bytes are still written before the close; the disconnected signal then deletes the
    // socket.
    socket->disconnectFromHost();
}
