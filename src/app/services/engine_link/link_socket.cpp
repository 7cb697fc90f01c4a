#include "services/engine_link/link_socket.h"

#include "services/engine_link/frame_decoders.h"

#include <QWebSocket>

namespace {

// A parsed frame keeps only the start of its text, for the log line of a
// frame that cannot be routed; the whole text would be freed on the event
// loop's thread.
constexpr qsizetype kKeptTextLength = 4096;

}  // namespace

LinkSocket::LinkSocket(std::shared_ptr<const FrameDecoders> decoders)
    : _decoders(std::move(decoders))
{
}

LinkSocket::~LinkSocket()
{
    if (_socket) {
        _socket->disconnect(this);
        _socket->abort();
    }
}

void LinkSocket::open(const QUrl& url)
{
    // Made here, on the link's thread, with everything it makes in turn.
    _socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    _socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingMessageBytes));
    _socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingMessageBytes));
    connect(_socket, &QWebSocket::connected, this, [this] {
        emit opened(SocketEndpoints{_socket->localAddress(), _socket->localPort(), _socket->peerAddress(),
                                    _socket->peerPort()});
    });
    // The socket reads its bytes in a queued call of its own, so the peer's
    // close frame may still wait there when the connection's end is seen:
    // reporting one turn later lets it land first, with its close code, and
    // lets every frame read before the end go out before the end does.
    connect(_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        const QString error = _socket->errorString();
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                emit errorRaised(error, _socket->state() != QAbstractSocket::ConnectedState, int(_socket->closeCode()),
                                 _socket->closeReason());
            },
            Qt::QueuedConnection);
    });
    connect(_socket, &QWebSocket::disconnected, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { emit ended(int(_socket->closeCode()), _socket->closeReason()); }, Qt::QueuedConnection);
    });
    connect(_socket, &QWebSocket::textMessageReceived, this, &LinkSocket::onText);
    connect(_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) {
        LinkArrival arrival;
        arrival.kind = LinkArrival::Kind::binary;
        emit frameArrived(arrival);
    });
    _socket->open(url);
}

void LinkSocket::send(const QString& text)
{
    if (_socket)
        _socket->sendTextMessage(text);
}

void LinkSocket::close()
{
    if (_socket)
        _socket->close();
}

void LinkSocket::onText(const QString& text)
{
    LinkArrival arrival;
    Expected<EngineFrame, DecodeError> frame = DecodeError{DecodeError::Code::Malformed, {}, {}};
    try {
        const FrameDecoders::Snapshot decoders = _decoders->snapshot();
        frame = _parser.parse(text, decoders);
        if (frame)
            FrameDecoders::decode(decoders, *frame);
    } catch (const std::exception& error) {
        frame = DecodeError{DecodeError::Code::Malformed, {}, error.what()};
    }
    arrival.text = frame && text.size() > kKeptTextLength ? text.left(kKeptTextLength) : text;
    arrival.parsed = std::make_shared<const Expected<EngineFrame, DecodeError>>(std::move(frame));
    emit frameArrived(arrival);
}
