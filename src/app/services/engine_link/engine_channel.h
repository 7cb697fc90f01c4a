#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

#include <optional>

// One WebSocket to the engine for one connection attempt. Until the socket
// opens, `ready` or `readyFailed` is pending and text handed to `sendText` is
// queued; once open, the stream reports frames, an error, or its end.
class EngineChannel final : public QObject {
    Q_OBJECT

public:
    explicit EngineChannel(QObject* parent = nullptr);
    ~EngineChannel() override;

    void open(const QUrl& url);
    void sendText(const QString& text);
    void close();

    [[nodiscard]] bool isOpen() const { return _phase == Phase::Open; }
    [[nodiscard]] std::optional<int> closeCode() const;
    [[nodiscard]] std::optional<QString> closeReason() const;

signals:
    void ready();
    void readyFailed(const QString& error);
    void textReceived(const QString& text);
    void binaryReceived(const QByteArray& data);
    void streamError(const QString& error);
    void streamDone();

private:
    enum class Phase { Idle, Opening, Open, Failed, Done };

    [[nodiscard]] bool hasClosed() const;
    void onConnected();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();

    QWebSocket _socket;
    Phase _phase = Phase::Idle;
    QStringList _queued;
};
