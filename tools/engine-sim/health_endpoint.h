#pragma once

#include <QObject>
#include <QTcpServer>

#include <nlohmann/json.hpp>

#include <optional>

class QTcpSocket;
class QWebSocketServer;

// The listening socket of the engine: reads the head of each new connection,
// hands WebSocket upgrades to the WebSocket server and answers plain HTTP
// itself (GET /healthz with the health body, anything else 404), so both
// share one port as they do on the real engine.
class HealthEndpoint final : public QObject {
    Q_OBJECT

public:
    // What GET /healthz answers in place of the health body: another status,
    // a page that is not JSON, or a redirect elsewhere.
    struct Answer {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        QByteArray location;  // sent as "Location" when not empty

        static Answer withStatus(int status, QByteArray body = {});
        static Answer html(QByteArray page);
        static Answer redirect(QByteArray location, int status = 302);
    };

    explicit HealthEndpoint(QWebSocketServer* webSockets, QObject* parent = nullptr);

    bool listen(quint16 port);
    void close() { _server.close(); }
    [[nodiscard]] bool isListening() const { return _server.isListening(); }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

    // Answers with the health body again.
    void setBody(nlohmann::ordered_json body)
    {
        _body = std::move(body);
        _answer.reset();
    }
    void setAnswer(Answer answer) { _answer = std::move(answer); }
    // A silent endpoint reads a health request and never answers it.
    void setSilent(bool silent) { _silent = silent; }

private:
    void accept();
    void sort(QTcpSocket* socket);
    void answerHttp(QTcpSocket* socket, const QByteArray& head);

    QTcpServer _server;
    QWebSocketServer* _webSockets;
    nlohmann::ordered_json _body;
    std::optional<Answer> _answer;
    bool _silent = false;
};
