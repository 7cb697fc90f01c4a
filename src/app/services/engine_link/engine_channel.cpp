/*
 * Turns the reports of a socket on another thread into one orderly life on this thread. Calls go
 * out through `post`, reports come back through queued connections, and the phase decides what
 * each report means. Only this thread touches the phase, the queue and the close details, so they
 * need no lock.
 */
#include "services/engine_link/engine_channel.h"

#include "services/engine_link/link_socket.h"
#include "services/engine_link/link_thread.h"

EngineChannel::EngineChannel(LinkThread& thread, std::shared_ptr<const FrameDecoders> decoders, QObject* parent)
    : QObject(parent)
    , _socket(new LinkSocket(std::move(decoders)))
{
    thread.adopt(_socket);
    // Queued: each report reaches this thread in the order the socket made it.
    connect(_socket, &LinkSocket::opened, this, &EngineChannel::onOpened, Qt::QueuedConnection);
    connect(_socket, &LinkSocket::errorRaised, this, &EngineChannel::onError, Qt::QueuedConnection);
    connect(_socket, &LinkSocket::ended, this, &EngineChannel::onEnded, Qt::QueuedConnection);
    connect(_socket, &LinkSocket::frameArrived, this, &EngineChannel::onFrame, Qt::QueuedConnection);
}

EngineChannel::~EngineChannel()
{
    // Cuts off this object's slots before the socket is handed over for deletion, which happens
    // later.
    QObject::disconnect(_socket, nullptr, this, nullptr);
    // Closes the socket on its own thread.
    _socket->deleteLater();
}

void EngineChannel::post(std::function<void(LinkSocket&)> call)
{
    // With the socket as context the call runs on the socket's thread, in posting order, and is
    // discarded if the socket is destroyed first.
    QMetaObject::invokeMethod(_socket, [socket = _socket, call = std::move(call)] { call(*socket); }, Qt::QueuedConnection);
}

void EngineChannel::open(const QUrl& url)
{
    _phase = Phase::Opening;
    post([url](LinkSocket& socket) { socket.open(url); });
}

void EngineChannel::sendText(const QString& text)
{
    if (_phase == Phase::Open)
        post([text](LinkSocket& socket) { socket.send(text); });
    else if (_phase == Phase::Opening)
        _queued.append(text);
}

void EngineChannel::close()
{
    // The phase stays as it is until the socket reports back. An opened report may already be on
    // its way, and with an empty queue it sends nothing old.
    _queued.clear();
    post([](LinkSocket& socket) { socket.close(); });
}

std::optional<int> EngineChannel::closeCode() const
{
    if (!hasClosed())
        return std::nullopt;
    return _closeCode;
}

std::optional<QString> EngineChannel::closeReason() const
{
    if (!hasClosed())
        return std::nullopt;
    return _closeReason;
}

// A failed hand-shake never counts as closed, even if a close code was stored. An open stream
// counts from the error that reports the close, before its end arrives.
bool EngineChannel::hasClosed() const
{
    return _phase == Phase::Done || (_phase == Phase::Open && _socketClosed);
}

void EngineChannel::onOpened(const SocketEndpoints& endpoints)
{
    if (_phase != Phase::Opening)
        return;
    _phase = Phase::Open;
    _endpoints = endpoints;
    // Flushed before `ready` is emitted, so text a listener sends from there goes behind the
    // queued text.
    for (const QString& text : std::exchange(_queued, {}))
        post([text](LinkSocket& socket) { socket.send(text); });
    emit ready();
}

// The close details are stored before any signal, so a listener can read them. An error on an open
// stream leaves the phase alone; only the end moves it to `Done`.
void EngineChannel::onError(const QString& error, bool closed, int closeCode, const QString& closeReason)
{
    if (closed) {
        _socketClosed = true;
        _closeCode = closeCode;
        _closeReason = closeReason;
    }
    if (_phase == Phase::Opening) {
        _phase = Phase::Failed;
        _queued.clear();
        emit readyFailed(error);
    } else if (_phase == Phase::Open) {
        emit streamError(error);
    }
}

void EngineChannel::onEnded(int closeCode, const QString& closeReason)
{
    _socketClosed = true;
    _closeCode = closeCode;
    _closeReason = closeReason;
    if (_phase == Phase::Opening) {
        _phase = Phase::Failed;
        _queued.clear();
        emit readyFailed(QStringLiteral("the connection closed before its hand-shake completed"));
    } else if (_phase == Phase::Open) {
        _phase = Phase::Done;
        emit streamDone();
    }
}

void EngineChannel::onFrame(const LinkArrival& arrival)
{
    // Frames come only between the hand-shake and the end of the stream.
    if (_phase == Phase::Open)
        emit frameReceived(arrival);
}
