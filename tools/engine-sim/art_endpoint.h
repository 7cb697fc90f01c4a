#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The engine's album-art port: GET /images/<percent-encoded clip id>.png
// answers a small PNG drawn from the clip id (the same picture every time),
// anything else 404.
class ArtEndpoint final : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kDefaultPort = 6790;
    static constexpr int kSide = 128;

    explicit ArtEndpoint(QObject* parent = nullptr);

    bool listen(quint16 port = kDefaultPort);
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    [[nodiscard]] int servedCount() const { return _served; }

    // The picture of a clip id, as PNG bytes.
    [[nodiscard]] static QByteArray pictureOf(const QString& clipId);

private:
    void accept();
    void answer(QTcpSocket* socket);

    QTcpServer _server;
    int _served = 0;
};
