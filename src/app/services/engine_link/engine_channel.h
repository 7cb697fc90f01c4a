#pragma once

#include "services/engine_link/socket_endpoints.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

#include <memory>
#include <optional>

class FrameDecoders;
class LinkSocket;
class LinkThread;
struct LinkArrival;

// One WebSocket to the engine for one connection attempt. Until the socket
// opens, `ready` or `readyFailed` is pending and text handed to `sendText` is
// queued; once open, the stream reports frames, an error, or its end.
//
// The socket itself lives on the link's thread, which parses every frame
// (see `LinkSocket`); this side lives on the event loop's thread and reports
// what the socket did in the order it happened. Once this is deleted, or its
// signals are disconnected, nothing the socket still had in flight arrives.
class EngineChannel final : public QObject {
    Q_OBJECT

public:
    EngineChannel(LinkThread& thread, std::shared_ptr<const FrameDecoders> decoders, QObject* parent = nullptr);
    ~EngineChannel() override;

    void open(const QUrl& url);
    void sendText(const QString& text);
    void close();

    [[nodiscard]] bool isOpen() const { return _phase == Phase::Open; }
    [[nodiscard]] std::optional<int> closeCode() const;
    [[nodiscard]] std::optional<QString> closeReason() const;
    // Both ends of the socket, once it opened.
    [[nodiscard]] const std::optional<SocketEndpoints>& endpoints() const { return _endpoints; }

signals:
    void ready();
    void readyFailed(const QString& error);
    // A text frame, parsed, or a binary frame.
    void frameReceived(const LinkArrival& arrival);
    void streamError(const QString& error);
    void streamDone();

private:
    enum class Phase { Idle, Opening, Open, Failed, Done };

    [[nodiscard]] bool hasClosed() const;
    void onOpened(const SocketEndpoints& endpoints);
    void onError(const QString& error, bool closed, int closeCode, const QString& closeReason);
    void onEnded(int closeCode, const QString& closeReason);
    void onFrame(const LinkArrival& arrival);
    void post(std::function<void(LinkSocket&)> call);

    LinkSocket* _socket;  // deleted on the link's thread
    Phase _phase = Phase::Idle;
    QStringList _queued;
    bool _socketClosed = false;
    int _closeCode = 0;
    QString _closeReason;
    std::optional<SocketEndpoints> _endpoints;
};
