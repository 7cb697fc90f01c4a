// After a hand-shake time-out: what answers at the address at all, and
// whether the LAN knows the same engine at another address. A move to that
// address is provisional until the engine there names itself by the install
// id that was asked for; otherwise the link goes back to the saved address.

#include "services/engine_link/web_socket_service.h"

#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/local_lan_address.h"
#include "services/discovery/tcp_phase_probe.h"
#include "state/mix_store.h"
#include "utils/app_log.h"

#include <QUrl>

namespace {

// Log tag shared by the rediscovery messages in this unit that go through AppLog.
const QString kJoinTag = QStringLiteral("join");

// host:port of a URL the link dials; the URL itself when it names no host.
QString addressTextOf(const QString& url)
{
    const QUrl parsed(url);
    if (parsed.host().isEmpty())
        return url;
    const QString host = parsed.host();
    // QUrl gives an IPv6 host without its brackets, so a colon inside the host marks an IPv6
    // literal and sets the third field. A URL that names no port gets kDefaultPort.
    return HostAddress{host, parsed.port(WebSocketService::kDefaultPort), host.contains(QLatin1Char(':'))}.normalized();
}

}  // namespace

// Starts two coroutines on one shared verdict and awaits neither, so it returns while the probe
// and the LAN question may still be running.
void WebSocketService::diagnoseHandshakeTimeout(const QString& url)
{
    const TcpVerdict verdict = probeTcpPhaseOf(url);
    // The report waits first, so the diagnosis is logged before a move it may cause.
    reportTcpPhase(url, verdict);
    raceRediscovery(url, verdict);
}

// Hands back the verdict before the probe has finished. Shared ownership lets the report and the
// race both wait on it, even after a newer probe has taken its place in _tcpProbe.
WebSocketService::TcpVerdict WebSocketService::probeTcpPhaseOf(const QString& url)
{
    auto verdict = std::make_shared<SettleOnce<QString>>();
    const QUrl parsed(url);
    const QString host = parsed.host();
    if (host.isEmpty()) {
        // Settled on the spot, so those who wait on this verdict get the text without any probe
        // being run.
        verdict->settle(QStringLiteral("tcp=unprobed (no host in ") + url + QStringLiteral(")"));
        return verdict;
    }
    // QUrl::port() is -1 when the URL names no port; that and an explicit 0 both become
    // kDefaultPort.
    const int port = parsed.port() > 0 ? parsed.port() : kDefaultPort;
    // The old probe must be settled before the field is overwritten, or its waiters would lose the
    // one who can release them. The new verdict is stored before its probe starts, so the clean-up
    // in runTcpProbe() finds it there.
    abandonTcpProbe();
    _tcpProbe = verdict;
    runTcpProbe(host, quint16(port), verdict);
    return verdict;
}

void WebSocketService::abandonTcpProbe()
{
    // The field is emptied before settling, so code resumed by the settle finds no probe to
    // abandon a second time.
    if (const TcpVerdict running = std::exchange(_tcpProbe, nullptr))
        running->settle(kTcpProbeAbandoned);
}

// Takes its arguments by value because the coroutine goes on after the caller's strings are gone.
QCoro::Task<> WebSocketService::runTcpProbe(QString host, quint16 port, TcpVerdict verdict)
{
    QPointer<WebSocketService> self(this);
    // Bounded on the link's clock: no answer within the bound reads as unreachable.
    QCoro::Task<QString> probe = probeTcpPhase(host, port, _clock, kTcpProbeBoundMs, this);
    const QString answer = co_await std::move(probe);
    // Settled whether or not the client still lives, since the waiters hold the verdict themselves
    // and would otherwise stay suspended.
    verdict->settle(answer);
    // A newer probe may have replaced this one during the wait. Clearing the field without
    // comparing would drop that newer verdict, and abandonTcpProbe() could no longer settle it.
    if (self && self->_tcpProbe == verdict)
        self->_tcpProbe.reset();
}

QCoro::Task<> WebSocketService::reportTcpPhase(QString url, TcpVerdict verdict)
{
    QPointer<WebSocketService> self(this);
    const QString answer = co_await verdict->wait();
    // The report is dropped when the client is gone or the link now dials another URL.
    if (self && self->_url == url)
        self->joinLine(QStringLiteral("ws handshake TIMEOUT diagnosis url=") + url + QStringLiteral(" — ") + answer, true);
}

// Asks the LAN while the TCP probe is still running, then needs both answers before it moves the
// link. Each wait may outlive the client or the connection that asked, so the state is checked
// again after it.
QCoro::Task<> WebSocketService::raceRediscovery(QString url, TcpVerdict verdict)
{
    if (!_rediscoverHost || _guestMode || _rediscoveryInFlight)
        co_return;
    const QUrl parsed(url);
    const QString host = parsed.host().isEmpty() ? url : parsed.host();
    // A loopback address means this very machine, so the link is not moved from it to a LAN
    // address.
    if (LocalLanAddress::addressIsLoopbackHost(host))
        co_return;
    const std::optional<QString> installId = _hostIdentity.lastLearnedIdFor(url);
    if (!installId) {
        AppLog::i(kJoinTag, QStringLiteral("no install id is known for ") + url
                                + QStringLiteral(" — a LAN answer could not be told apart from someone else's host, so the "
                                                 "LAN is not asked; staying on ")
                                + url);
        co_return;
    }

    QPointer<WebSocketService> self(this);
    // Set before the first suspension, so a second time-out meanwhile starts no second browse. It
    // is cleared as soon as the answer is in, ahead of the returns below, so that none of them
    // blocks a later browse.
    _rediscoveryInFlight = true;
    QCoro::Task<LanAnswer> asking = askLan(*installId);
    const LanAnswer answer = co_await std::move(asking);
    if (!self)
        co_return;
    self->_rediscoveryInFlight = false;
    if (answer.kind == LanAnswer::Kind::TimedOut) {
        AppLog::w(kJoinTag, QStringLiteral("LAN re-browse did not answer within ") + QString::number(kRediscoveryLimitMs / 1000)
                                + QStringLiteral("s — abandoning it and staying on ") + url,
                  answer.error);
        co_return;
    }
    if (answer.kind == LanAnswer::Kind::Failed) {
        AppLog::w(kJoinTag, QStringLiteral("LAN re-browse after a handshake timeout failed — staying on ") + url, answer.error);
        co_return;
    }
    if (!answer.address || answer.address->isEmpty())
        co_return;
    const QString found = *answer.address;
    if (QStringLiteral("ws://") + found == url) {
        AppLog::i(kJoinTag, QStringLiteral("the LAN still says ") + found
                                + QStringLiteral(" — the remembered address is current, the host is just not answering"));
        co_return;
    }
    const std::optional<HostAddress> address = parseHostAddress(found).address();
    if (!address) {
        AppLog::w(kJoinTag, QStringLiteral("LAN re-browse answered with an address this app cannot dial"), found);
        co_return;
    }

    const QString tcpVerdict = co_await verdict->wait();
    if (!self)
        co_return;
    // The link may have been closed or pointed elsewhere during either wait; moving it now would
    // override that newer choice.
    if (self->_intentionalClose || self->_url != url) {
        AppLog::i(kJoinTag, QStringLiteral("dropping a late LAN answer (") + found
                                + QStringLiteral("): this connection is no longer the one that asked"));
        co_return;
    }
    // This verdict alone keeps the saved address here; any other, an abandoned probe included,
    // lets the move go ahead.
    if (tcpVerdict == TcpPhaseVerdicts::kEstablished) {
        self->joinLine(QStringLiteral("NOT superseding ") + url + QStringLiteral(" with ") + found
                           + QStringLiteral(": its TCP connect is ESTABLISHED — the host is there, only the upgrade is slow"),
                       false);
        co_return;
    }
    self->supersede(url, found, *address, *installId);
}

// Races a timer against the LAN hook: both settle the same shared answer, and the wait ends with
// whichever comes first.
QCoro::Task<WebSocketService::LanAnswer> WebSocketService::askLan(QString installId)
{
    QPointer<WebSocketService> self(this);
    auto answer = std::make_shared<SettleOnce<LanAnswer>>();
    // The limit is held in milliseconds and multiplied by 1000 for the timer. The callback
    // captures only the shared answer, so it does not depend on the client being alive.
    const Clock::TimerId limit = _clock.schedule(kRediscoveryLimitMs * 1000, [answer] {
        answer->settle(LanAnswer{LanAnswer::Kind::TimedOut, std::nullopt,
                                 QStringLiteral("no answer within ") + QString::number(kRediscoveryLimitMs) + QStringLiteral(" ms")});
    });
    // Started but not awaited, so a hook that never answers cannot hold this coroutine past the
    // limit.
    awaitLanHook(_rediscoverHost, installId, answer);
    const LanAnswer result = co_await answer->wait();
    // The clock is only touched while the client lives: it may be gone with it.
    if (self)
        self->_clock.cancel(limit);
    co_return result;
}

// Owns a copy of the hook because a lambda coroutine reads its captures from the closure, which
// must therefore live until the browse ends.
QCoro::Task<> WebSocketService::awaitLanHook(RediscoverHost hook, QString installId,
                                              std::shared_ptr<SettleOnce<LanAnswer>> answer)
{
    // Covers both the call and the wait. Nobody awaits this task, so an escaping exception would
    // go unseen and the asker would sit out the whole limit.
    try {
        QCoro::Task<std::optional<QString>> browse = hook(installId);
        const std::optional<QString> found = co_await std::move(browse);
        answer->settle(LanAnswer{LanAnswer::Kind::Answered, found, QString()});
    } catch (const std::exception& error) {
        answer->settle(LanAnswer{LanAnswer::Kind::Failed, std::nullopt, QString::fromUtf8(error.what())});
    }
}

void WebSocketService::supersede(const QString& url, const QString& found, const HostAddress& address,
                                 const QString& installId)
{
    AppLog::w(kJoinTag, QStringLiteral("remembered address ") + url
                            + QStringLiteral(" never completed a handshake; the LAN says the host is at ") + found
                            + QStringLiteral(" — superseding"));
    DebugConsole::print(QStringLiteral("[join] superseding stale address ") + url + QStringLiteral(" with discovered ") + found);
    // A reconnect still pending from the old address must not fire into the new attempt, which
    // also starts again from the shortest delay.
    _reconnectTimer.stop();
    _reconnectDelayMs = kInitialReconnectDelayMs;
    // Called through a local copy, so the callable survives even if the call replaces the member.
    if (const AddressHook hook = _onAddressChanged)
        hook(found);
    // Must come before the record is filled in, because newUrl is taken from _url as it stands
    // after this call. Both later checks compare the two to see whether the link is still on the
    // provisional address.
    connect(address.host, address.port);
    PendingSupersede pending;
    pending.oldUrl = url;
    pending.oldAddress = addressTextOf(url);
    pending.newUrl = _url;
    pending.newAddress = found;
    pending.expectedInstallId = installId;
    _pendingSupersede = std::move(pending);
}

// Answers false only when a different engine has named itself. True covers a confirmed move, no
// move to judge and an engine without a usable id; in that last case the move stays pending.
bool WebSocketService::checkSupersedeIdentity(const std::optional<QString>& installId)
{
    if (!_pendingSupersede || !_pendingSupersede->handshakeCompleted || _pendingSupersede->newUrl != _url)
        return true;
    // An engine that cannot name itself proves nothing either way.
    if (!installId || installId->isEmpty() || *installId == HostIdentity::kUnavailableId)
        return true;
    // If id A was asked for and B answers, B is noted in the record before the drop is handled.
    // The record stays in place because rollBackUnconfirmedSupersede() takes the old address from
    // it.
    if (*installId != _pendingSupersede->expectedInstallId) {
        _pendingSupersede->answeredInstallId = *installId;
        recoverFromDrop();
        return false;
    }
    // Taken out before the hook runs, so a later drop finds no move to roll back.
    const PendingSupersede confirmed = *std::exchange(_pendingSupersede, std::nullopt);
    joinLine(QStringLiteral("superseding address ") + confirmed.newAddress
                 + QStringLiteral(" completed its handshake — remembering it in place of ") + confirmed.oldAddress,
             false);
    if (const AddressHook hook = _onAddressConfirmed)
        hook(confirmed.newAddress);
    return true;
}

// Restores the saved address and answers whether it did; it dials nothing itself.
bool WebSocketService::rollBackUnconfirmedSupersede()
{
    if (!_pendingSupersede || _intentionalClose || _url != _pendingSupersede->newUrl)
        return false;
    // Clearing the record first means one move is rolled back at most once.
    const PendingSupersede rolledBack = *std::exchange(_pendingSupersede, std::nullopt);
    joinLine(rolledBack.rollBackLine(), true);
    _url = rolledBack.oldUrl;
    _hostIdentity.pointAt(rolledBack.oldAddress);
    if (_mixStore)
        _mixStore->setWsServerAddress(rolledBack.oldAddress);
    if (const AddressHook hook = _onAddressChanged)
        hook(rolledBack.oldAddress);
    return true;
}
