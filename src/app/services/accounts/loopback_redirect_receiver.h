#pragma once

#include "platform/clock.h"
#include "services/accounts/loopback_request_head.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

// The one-shot HTTP receiver of a browser sign-in, on 127.0.0.1 only. The
// redirect it waits for is a GET of "/" whose query holds `code` or `error`
// and the `state` this sign-in sent: its connection is held, without a
// deadline, until the sign-in knows which page to show. Any local process can
// reach the port, so a redirect with another state is answered with status
// 400 and ignored: it cannot end or cancel the wait. Any other request gets
// the waiting page with status 404 at once. A connection has a few seconds to
// send its head, which may not pass 8 KiB; when too many are open, the oldest
// one that has not sent a redirect is dropped to make room. Request lines
// carry the authorization code, so nothing of a request is ever logged.
class LoopbackRedirectReceiver final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxHeadBytes = 8 * 1024;
    static constexpr qsizetype kMaxOpenConnections = 16;
    static constexpr qint64 kHeadTimeoutMs = 10'000;

    enum class Page { signedIn, cancelled };

    LoopbackRedirectReceiver(Clock& clock, QString state, QObject* parent = nullptr);
    ~LoopbackRedirectReceiver() override;

    // Listens on a port the system picks; answers the reason when it cannot.
    [[nodiscard]] std::optional<QString> listen();
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

    // Answers every held redirect, and each one that comes later, with `page`.
    // The first call decides; later calls change nothing.
    void answerRedirects(Page page);
    // Stops listening and drops every connection that has no answer yet.
    void close();

signals:
    void redirected(const LoopbackRequestHead& head);
    // The server could not take a connection.
    void failed(const QString& error);

private:
    struct Connection {
        QByteArray head;
        Clock::TimerId deadline = 0;
        quint64 serial = 0;  // order of acceptance
        bool held = false;
    };

    void acceptConnections();
    // Drops the oldest connection that holds no redirect; answers whether there was one.
    bool dropOldestIdle();
    void readHead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int status, const QByteArray& page);
    void forget(QTcpSocket* socket);
    void drop(QTcpSocket* socket);

    Clock& _clock;
    const QString _state;
    QTcpServer _server;
    QHash<QTcpSocket*, Connection> _open;  // connections without an answer yet
    std::optional<Page> _redirectPage;
    quint64 _acceptedCount = 0;
    bool _refusalLogged = false;
};
