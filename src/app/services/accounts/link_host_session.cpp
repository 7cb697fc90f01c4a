/*
 * Sends each account action over the engine link and turns the reply frame into a typed result.
 * The account methods differ only in the request they make and the HostAccountReplies reader they
 * name: call checks the link and sends, then readReply passes on an error or reads the frame. A
 * refusal comes back as "local_host_only", a lost link or a thrown error as "transport". No check
 * result is kept, so every action is checked anew.
 */
#include "services/accounts/link_host_session.h"

#include "platform/background_pool.h"
#include "services/accounts/engine_account_requests.h"
#include "services/accounts/host_account_replies.h"
#include "services/accounts/local_engine_peer.h"
#include "services/engine_link/engine_frame.h"
#include "services/engine_link/web_socket_service.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QtConcurrent>

namespace {

HostSessionError notLocal(QString message) { return {QStringLiteral("local_host_only"), std::move(message), {}, false}; }

HostSessionError linkNotAnswered(QString message) { return {QStringLiteral("transport"), std::move(message), {}, false}; }

const QString kHostChanged = QStringLiteral("Host connection changed before account request");
const QString kNotOfThisComputer = QStringLiteral("the engine's end of the link is not a process of this computer");
const QString kLinkGone = QStringLiteral("the engine link is gone");

// Awaits one account action and reads its reply with `read`.
template <typename T>
QCoro::Task<HostResult<T>> readReply(QCoro::Task<Expected<EngineFrame, HostSessionError>> asking,
                                     HostResult<T> (*read)(const EngineFrame&))
{
    // A refused or unanswered action ends here with its own error, so `read` only sees frames that
    // did arrive.
    const Expected<EngineFrame, HostSessionError> reply = co_await std::move(asking);
    if (!reply)
        co_return reply.error();
    co_return read(*reply);
}

}  // namespace

LinkHostSession::LinkHostSession(WebSocketService& link, SameHost isSameHost, PeerCheck peerIsLocal)
    : _link(&link)
    , _isSameHost(std::move(isSameHost))
    , _peerIsLocal(std::move(peerIsLocal))
{
    // An empty check is replaced here, so call can use _peerIsLocal without testing it. The tables
    // are read inside the lambda, so each action is judged by the connections of that moment.
    if (!_peerIsLocal) {
        _peerIsLocal = [](const SocketEndpoints& endpoints) {
            return engineEndIsLocal(endpoints, TcpConnectionTables::read(), localEngineOwners());
        };
    }
}

// The order matters: quick checks first, then the slow one on a worker, then once more whatever
// may have changed during that wait, and only then the send. After the first suspension only local
// copies are used, not members.
QCoro::Task<Expected<EngineFrame, HostSessionError>> LinkHostSession::call(Send send)
{
    // Copied before the wait below: the session may go while the check runs.
    const SameHost isSameHost = _isSameHost;
    const PeerCheck peerIsLocal = _peerIsLocal;
    const QPointer<WebSocketService> link = _link;
    if (isSameHost && !isSameHost())
        co_return notLocal(kHostChanged);
    if (!link)
        co_return linkNotAnswered(kLinkGone);
    // Kept to compare with after the wait. Without endpoints nothing can be checked, which counts
    // as not local.
    const std::optional<SocketEndpoints> checked = link->socketEndpoints();
    if (!checked)
        co_return notLocal(kNotOfThisComputer);
    // Reading the kernel's connection tables walks every TCP connection of the
    // computer, which is no work for the window's thread.
    QFuture<bool> checking = QtConcurrent::run(BackgroundPool::instance(),
                                               [peerIsLocal, ends = *checked] { return peerIsLocal(ends); });
    const bool local = co_await checking;
    if (!link)
        co_return linkNotAnswered(kLinkGone);
    // The action goes out on the socket that was checked, in the turn that
    // saw it still open: a link that reconnected meanwhile gets nothing.
    if (!local || link->socketEndpoints() != checked)
        co_return notLocal(kNotOfThisComputer);
    // Asked a second time because the host may have changed during the check. A wait added between
    // here and the send would make these answers stale.
    if (isSameHost && !isSameHost())
        co_return notLocal(kHostChanged);
    try {
        // Lives in the coroutine's frame until the reply is in, because `send` gets it only by
        // reference.
        EngineAccountRequests requests(*link);
        QCoro::Task<EngineFrame> asking = send(requests);
        EngineFrame reply = co_await asking;
        co_return reply;
    } catch (const std::exception& error) {
        // A request that throws becomes an ordinary error result, like a link that is gone.
        co_return linkNotAnswered(QString::fromUtf8(error.what()));
    }
}

QCoro::Task<HostResult<HostAccountState>> LinkHostSession::status()
{
    QCoro::Task<HostResult<HostAccountState>> reading =
        readReply(call([](EngineAccountRequests& requests) { return requests.requestAccountStatus(); }),
                  &HostAccountReplies::accountState);
    co_return co_await std::move(reading);
}

QCoro::Task<HostResult<HostAdoptResult>> LinkHostSession::adoptSession(QString refreshToken, QString userId)
{
    QCoro::Task<HostResult<HostAdoptResult>> reading =
        readReply(call([refreshToken, userId](EngineAccountRequests& requests) {
                      return requests.requestAccountAdoptSession(refreshToken, userId);
                  }),
                  &HostAccountReplies::adoption);
    co_return co_await std::move(reading);
}

QCoro::Task<HostResult<QString>> LinkHostSession::accessToken()
{
    QCoro::Task<HostResult<QString>> reading =
        readReply(call([](EngineAccountRequests& requests) { return requests.requestAccountAccessToken(); }),
                  &HostAccountReplies::accessToken);
    co_return co_await std::move(reading);
}

QCoro::Task<HostResult<HostAccountState>> LinkHostSession::signOut()
{
    QCoro::Task<HostResult<HostAccountState>> reading =
        readReply(call([](EngineAccountRequests& requests) { return requests.requestAccountSignOut(); }),
                  &HostAccountReplies::accountState);
    co_return co_await std::move(reading);
}
