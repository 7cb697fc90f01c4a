/*
 * Answers loopback HTTP requests from a script and records them. Bytes gather in a buffer per
 * socket until head and body are complete; the request is then stored and a response taken from
 * the queue for its target or, if that is empty, from the general queue. It works through Qt
 * signals, so an event loop has to run while a client waits.
 */
#include "support/loopback_http_server.h"

#include <QTcpSocket>

#include <stdexcept>

LoopbackHttpServer::LoopbackHttpServer()
{
    if (!_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("cannot listen on loopback");
    QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] { accept(); });
}

QString LoopbackHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

void LoopbackHttpServer::accept()
{
    // One signal may stand for several waiting connections, so take them until none is left.
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, &_server, [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, &_server, [this, socket] {
            // Buffers are keyed by the socket's address, which a later socket may be given again.
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::read(QTcpSocket* socket)
{
    QByteArray& buffer = _buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    RecordedHttpRequest request;
    // Splitting at the line feed leaves the carriage returns in place; the trims below take them
    // off.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // With headEnd at 100 and a length of 20 the request is whole at 124 bytes, 4 of them the
    // separator.
    if (buffer.size() < headEnd + 4 + length)
        return;  // the body is still arriving
    request.body = buffer.mid(headEnd + 4, length);
    buffer.clear();
    _requests.push_back(std::move(request));

    // With both queues empty this default response stands.
    ScriptedHttpResponse response;
    std::deque<ScriptedHttpResponse>& forTarget = _scriptByTarget[_requests.back().target];
    if (!forTarget.empty()) {
        response = std::move(forTarget.front());
        forTarget.pop_front();
    } else if (!_script.empty()) {
        response = std::move(_script.front());
        _script.pop_front();
    }
    // The request is already recorded; the connection stays open without an answer.
    if (response.silent)
        return;
    QByteArray extraHeaders;
    for (const auto& [name, value] : response.headers)
        extraHeaders += name + ": " + value + "\r\n";
    socket->write("HTTP/1.1 " + QByteArray::number(response.status) + " Scripted\r\nContent-Type: application/json\r\n"
                  + extraHeaders + "Content-Length: " + QByteArray::number(response.body.size())
                  + "\r\nConnection: close\r\n\r\n" + response.body);
    // Qt closes the socket after the pending bytes have been written.
    socket->disconnectFromHost();
}
