#pragma once

#include "services/engine_link/engine_frame_parser.h"
#include "services/engine_link/link_arrival.h"
#include "services/engine_link/socket_endpoints.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class FrameDecoders;
class QWebSocket;

// The engine socket itself, on the link's thread (see `LinkThread`): it
// assembles the socket's messages, parses each text frame and runs the frame
// decoders on it there, and reports everything with signals, in the order it
// happened. Its slots are called through queued invocations only.
class LinkSocket final : public QObject {
    Q_OBJECT

public:
    // The largest message the engine may send: as much as a chunked reply may
    // carry in all. A larger one ends the connection with close code 1009;
    // no more than this is ever held for one message.
    static constexpr qint64 kMaxIncomingMessageBytes = qint64(64) << 20;

    explicit LinkSocket(std::shared_ptr<const FrameDecoders> decoders);
    ~LinkSocket() override;

    // Once only.
    void open(const QUrl& url);
    void send(const QString& text);
    void close();

signals:
    void opened(const SocketEndpoints& endpoints);
    // `closed`: the socket is no longer connected; its close code and reason then.
    void errorRaised(const QString& error, bool closed, int closeCode, const QString& closeReason);
    void ended(int closeCode, const QString& closeReason);
    void frameArrived(const LinkArrival& arrival);

private:
    void onText(const QString& text);

    std::shared_ptr<const FrameDecoders> _decoders;
    EngineFrameParser _parser;
    QWebSocket* _socket = nullptr;
};
