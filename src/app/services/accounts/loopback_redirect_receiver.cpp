/*
 * Serves the browser's redirect at the end of a sign-in. Each accepted connection gets an entry in
 * _open and a timer; readHead collects its bytes until the head is complete, and the request is
 * then dropped, answered at once or held. A held redirect is announced by `redirected` and waits
 * until answerRedirects is given the page. An entry in _open means there is no answer yet: answer
 * and drop remove it through forget before they touch the socket, so later signals of that socket
 * find no entry to act on.
 */
#include "services/accounts/loopback_redirect_receiver.h"

#include "utils/app_log.h"

#include <QTcpSocket>

namespace {

const QByteArray kPageEnd = "</p></body></html>";

QByteArray finalPage(const QByteArray& paragraph)
{
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quorbel</title></head>"
           "<body style=\"font-family:system-ui;background:#111;color:#eee;display:flex;align-items:center;"
           "justify-content:center;height:100vh\"><p>"
        + paragraph + kPageEnd;
}

QByteArray pageFor(LoopbackRedirectReceiver::Page page)
{
    switch (page) {
    case LoopbackRedirectReceiver::Page::signedIn:
        return finalPage("You&rsquo;re signed in &mdash; you can close this tab and return to Quorbel.");
    case LoopbackRedirectReceiver::Page::cancelled: break;
    }
    return finalPage("Sign-in cancelled &mdash; you can close this tab and return to Quorbel.");
}

const QByteArray kWaitingPage = "<!DOCTYPE html><title>Quorbel</title><p>Waiting for Google.</p>";

QByteArray statusLineFor(int status)
{
    switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    default: return "HTTP/1.1 404 Not Found\r\n";
    }
}

const QString kReceiverLogTag = QStringLiteral("account");

// A redirect with `error` counts like one with `code`, so a sign-in that ends without a code is
// announced too. A path such as /favicon.ico does not match.
bool isRedirect(const LoopbackRequestHead& head)
{
    return head.method == "GET" && head.path == QStringLiteral("/")
        && (head.hasParameter(QStringLiteral("code")) || head.hasParameter(QStringLiteral("error")));
}

}  // namespace

LoopbackRedirectReceiver::LoopbackRedirectReceiver(Clock& clock, QString state, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _state(std::move(state))
{
    connect(&_server, &QTcpServer::newConnection, this, &LoopbackRedirectReceiver::acceptConnections);
    connect(&_server, &QTcpServer::acceptError, this, [this] { emit failed(_server.errorString()); });
}

LoopbackRedirectReceiver::~LoopbackRedirectReceiver()
{
    close();
}

std::optional<QString> LoopbackRedirectReceiver::listen()
{
    // Never Any: the receiver must not be reachable from another computer.
    if (!_server.listen(QHostAddress::LocalHost, 0))
        return _server.errorString();
    return std::nullopt;
}

void LoopbackRedirectReceiver::answerRedirects(Page page)
{
    if (_redirectPage)
        return;
    _redirectPage = page;
    // Answering removes entries from _open, so the loop runs over a copy of the keys.
    const QList<QTcpSocket*> sockets = _open.keys();
    for (QTcpSocket* socket : sockets) {
        if (_open.value(socket).held)
            answer(socket, 200, pageFor(page));
    }
}

void LoopbackRedirectReceiver::close()
{
    _server.close();
    const QList<QTcpSocket*> sockets = _open.keys();
    for (QTcpSocket* socket : sockets)
        drop(socket);
}

void LoopbackRedirectReceiver::acceptConnections()
{
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        // When held redirects take all 16 places, none may be dropped and the new connection is
        // turned away.
        if (_open.size() >= kMaxOpenConnections && !dropOldestIdle()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QPointer<QTcpSocket> guarded(socket);
        Connection& connection = _open[socket];
        connection.serial = ++_acceptedCount;
        connection.deadline = _clock.schedule(kHeadTimeoutMs * 1000, [this, guarded] {
            if (guarded && _open.contains(guarded.data())) {
                // The timer has already fired, so its id is cleared to keep forget from cancelling
                // it.
                _open[guarded.data()].deadline = 0;
                drop(guarded.data());
            }
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would come for
        // those.
        readHead(socket);
    }
}

bool LoopbackRedirectReceiver::dropOldestIdle()
{
    QTcpSocket* oldest = nullptr;
    quint64 oldestSerial = 0;
    // The hash has no order, so the oldest is found by its lowest serial. A connection with a
    // half-sent head may be dropped too.
    for (auto it = _open.cbegin(); it != _open.cend(); ++it) {
        if (!it->held && (!oldest || it->serial < oldestSerial)) {
            oldest = it.key();
            oldestSerial = it->serial;
        }
    }
    if (!oldest)
        return false;
    drop(oldest);
    return true;
}

void LoopbackRedirectReceiver::readHead(QTcpSocket* socket)
{
    const auto found = _open.find(socket);
    if (found == _open.end() || found->held) {
        socket->readAll();  // a held or answered request has said all that counts
        return;
    }
    found->head += socket->readAll();
    // Searched in everything received so far, as the end mark may be split across two reads.
    const qsizetype headEnd = found->head.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (found->head.size() > kMaxHeadBytes)
            drop(socket);
        return;
    }
    if (headEnd > kMaxHeadBytes) {
        drop(socket);
        return;
    }
    const std::optional<LoopbackRequestHead> head = LoopbackRequestHead::parse(QByteArrayView(found->head).first(headEnd));
    if (!head) {
        drop(socket);
        return;
    }
    if (!isRedirect(*head)) {
        answer(socket, 404, kWaitingPage);
        return;
    }
    // A missing `state` counts as different. This test comes before the one for the page, so a
    // wrong state gets 400 even after the sign-in is decided.
    if (head->parameter(QStringLiteral("state")) != _state) {
        if (!_refusalLogged) {
            _refusalLogged = true;
            AppLog::w(kReceiverLogTag,
                      QStringLiteral("a sign-in redirect with the wrong state was refused; still waiting for the browser"));
        }
        answer(socket, 400, kWaitingPage);
        return;
    }
    // The page is already decided, for example when the browser loads the address again: the
    // answer goes out without another signal.
    if (_redirectPage) {
        answer(socket, 200, pageFor(*_redirectPage));
        return;
    }
    // From here on the connection has no time limit, and dropOldestIdle passes it over.
    found->held = true;
    found->head.clear();
    if (found->deadline != 0) {
        _clock.cancel(found->deadline);
        found->deadline = 0;
    }
    // Comes last because a slot may answer or close at once, which erases the entry behind
    // `found`.
    emit redirected(*head);
}

void LoopbackRedirectReceiver::answer(QTcpSocket* socket, int status, const QByteArray& page)
{
    forget(socket);
    socket->write(statusLineFor(status) + "content-type: text/html; charset=utf-8\r\ncache-control: no-store\r\n"
                  + "content-length: " + QByteArray::number(page.size()) + "\r\nconnection: close\r\n\r\n" + page);
    socket->flush();
    // Closes once the pending bytes are written, unlike the abort in drop, which discards them.
    socket->disconnectFromHost();
}

void LoopbackRedirectReceiver::forget(QTcpSocket* socket)
{
    const auto found = _open.find(socket);
    if (found == _open.end())
        return;
    if (found->deadline != 0)
        _clock.cancel(found->deadline);
    _open.erase(found);
}

void LoopbackRedirectReceiver::drop(QTcpSocket* socket)
{
    forget(socket);
    socket->abort();
}
