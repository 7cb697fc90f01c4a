#pragma once

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The engine's album art over plain HTTP: GET /images/<song id>.png answers
// a small PNG whose colour follows the song id; anything else is 404.
class ArtServer final : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kArtPort = 6790;

    explicit ArtServer(QObject* parent = nullptr);

    bool listen(quint16 port = kArtPort);
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

private:
    void answer(QTcpSocket* socket);

    QTcpServer _server;
};
