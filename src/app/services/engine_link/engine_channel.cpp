#include "services/engine_link/engine_channel.h"

EngineChannel::EngineChannel(QObject* parent)
    : QObject(parent)
{
    connect(&_socket, &QWebSocket::connected, this, &EngineChannel::onConnected);
    connect(&_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &EngineChannel::onError);
    connect(&_socket, &QWebSocket::disconnected, this, &EngineChannel::onDisconnected);
    connect(&_socket, &QWebSocket::textMessageReceived, this, &EngineChannel::textReceived);
    connect(&_socket, &QWebSocket::binaryMessageReceived, this, &EngineChannel::binaryReceived);
}

EngineChannel::~EngineChannel()
{
    _socket.disconnect(this);
    _socket.abort();
}

void EngineChannel::open(const QUrl& url)
{
    _phase = Phase::Opening;
    _socket.open(url);
}

void EngineChannel::sendText(const QString& text)
{
    if (_phase == Phase::Open)
        _socket.sendTextMessage(text);
    else if (_phase == Phase::Opening)
        _queued.append(text);
}

void EngineChannel::close()
{
    _queued.clear();
    _socket.close();
}

std::optional<int> EngineChannel::closeCode() const
{
    if (!hasClosed())
        return std::nullopt;
    return int(_socket.closeCode());
}

std::optional<QString> EngineChannel::closeReason() const
{
    if (!hasClosed())
        return std::nullopt;
    return _socket.closeReason();
}

bool EngineChannel::hasClosed() const
{
    return _phase == Phase::Done || (_phase == Phase::Open && _socket.state() != QAbstractSocket::ConnectedState);
}

void EngineChannel::onConnected()
{
    if (_phase != Phase::Opening)
        return;
    _phase = Phase::Open;
    for (const QString& text : std::exchange(_queued, {}))
        _socket.sendTextMessage(text);
    emit ready();
}

void EngineChannel::onError(QAbstractSocket::SocketError)
{
    if (_phase == Phase::Opening) {
        _phase = Phase::Failed;
        _queued.clear();
        emit readyFailed(_socket.errorString());
    } else if (_phase == Phase::Open) {
        emit streamError(_socket.errorString());
    }
}

void EngineChannel::onDisconnected()
{
    if (_phase == Phase::Opening) {
        _phase = Phase::Failed;
        _queued.clear();
        emit readyFailed(QStringLiteral("the connection closed before its hand-shake completed"));
    } else if (_phase == Phase::Open) {
        _phase = Phase::Done;
        emit streamDone();
    }
}
