/*
 * Works out, after a hand-shake time-out, whether the host is merely slow or the engine has moved.
 * diagnoseHandshakeTimeout starts a TCP probe whose shared verdict both the report and the LAN
 * race wait on, while the race asks the LAN by install id. A usable answer leads to supersede,
 * which requests the move and records it in `_pendingSupersede`. That record is confirmed by
 * noteHandshakeCompleted followed by noteInstallId, or undone by rollBackUnconfirmedSupersede.
 * Coroutines that use members after a wait hold a QPointer and check it first, since the object
 * may be gone by then.
 */
#include "services/engine_link/lan_rediscovery.h"

#include "platform/clock.h"
#include "platform/debug_console.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/host_identity.h"
#include "services/discovery/local_lan_address.h"
#include "services/discovery/tcp_phase_probe.h"
#include "services/engine_link/join_line.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/link_state.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/logged_failure.h"

#include <QPointer>
#include <QUrl>
#include <QCoroTask>

namespace {


// host:port of a URL the link dials; the URL itself when it names no host.
QString addressTextOf(const QString& url)
{
    const QUrl parsed(url);
    if (parsed.host().isEmpty())
        return url;
    const QString host = parsed.host();
    // QUrl returns an IPv6 host without brackets, so a colon inside it is what marks the host as
    // IPv6.
    return HostAddress{host, parsed.port(HostAddress::kDefaultPort), host.contains(QLatin1Char(':'))}.normalized();
}

}  // namespace

LanRediscovery::LanRediscovery(LinkState& state, HostIdentity& hostIdentity, Clock& clock, QObject* parent)
    : QObject(parent)
    , _state(state)
    , _hostIdentity(hostIdentity)
    , _clock(clock)
{
}

void LanRediscovery::diagnoseHandshakeTimeout(const QString& url)
{
    const TcpVerdict verdict = probeTcpPhaseOf(url);
    // The report waits first, so the diagnosis is logged before a move it may cause.
    startDetached(reportTcpPhase(url, verdict), kJoinLogTag, QStringLiteral("the hand-shake time-out diagnosis"));
    startDetached(raceRediscovery(url, verdict), kJoinLogTag, QStringLiteral("the LAN re-browse"));
}

LanRediscovery::TcpVerdict LanRediscovery::probeTcpPhaseOf(const QString& url)
{
    auto verdict = std::make_shared<SettleOnce<QString>>();
    const QUrl parsed(url);
    const QString host = parsed.host();
    // Settled at once, so the report and the race that wait on this verdict still go on; a probe
    // already running is left alone.
    if (host.isEmpty()) {
        verdict->settle(QStringLiteral("tcp=unprobed (no host in ") + url + QStringLiteral(")"));
        return verdict;
    }
    const int port = parsed.port() > 0 ? parsed.port() : HostAddress::kDefaultPort;
    // One probe at a time: the waiters of the earlier one get kTcpProbeAbandoned now instead of
    // its late answer.
    abandonTcpProbe();
    _tcpProbe = verdict;
    startDetached(runTcpProbe(host, quint16(port), verdict), kJoinLogTag, QStringLiteral("the TCP phase probe"));
    return verdict;
}

void LanRediscovery::abandonTcpProbe()
{
    if (const TcpVerdict running = std::exchange(_tcpProbe, nullptr))
        running->settle(kTcpProbeAbandoned);
}

QCoro::Task<> LanRediscovery::runTcpProbe(QString host, quint16 port, TcpVerdict verdict)
{
    QPointer<LanRediscovery> self(this);
    // Bounded on the link's clock: no answer within the bound reads as unreachable.
    QCoro::Task<QString> probe = probeTcpPhase(host, port, _clock, kTcpProbeBoundMs, this);
    const QString answer = co_await std::move(probe);
    verdict->settle(answer);
    // An older probe may end after a newer one took the slot: if A was abandoned for B, A's end
    // must leave B in place.
    if (self && self->_tcpProbe == verdict)
        self->_tcpProbe.reset();
}

QCoro::Task<> LanRediscovery::reportTcpPhase(QString url, TcpVerdict verdict)
{
    QPointer<LanRediscovery> self(this);
    const QString answer = co_await verdict->wait();
    // Logged only while the link still points at the URL that timed out; after a move or a new
    // dial the verdict is dropped.
    if (self && self->_state.url() == url)
        joinLine(QStringLiteral("ws handshake TIMEOUT diagnosis url=") + url + QStringLiteral(" — ") + answer, true);
}

QCoro::Task<> LanRediscovery::raceRediscovery(QString url, TcpVerdict verdict)
{
    // A second time-out while the LAN is still being asked starts no second browse, though its TCP
    // verdict is still reported.
    if (!_rediscoverHost || _state.guestMode() || _rediscoveryInFlight)
        co_return;
    const QUrl parsed(url);
    const QString host = parsed.host().isEmpty() ? url : parsed.host();
    if (LocalLanAddress::addressIsLoopbackHost(host))
        co_return;
    const std::optional<QString> installId = _hostIdentity.lastLearnedIdFor(url);
    if (!installId) {
        AppLog::i(kJoinLogTag, QStringLiteral("no install id is known for ") + url
                                + QStringLiteral(" — a LAN answer could not be told apart from someone else's host, so the "
                                                 "LAN is not asked; staying on ")
                                + url);
        co_return;
    }

    QPointer<LanRediscovery> self(this);
    _rediscoveryInFlight = true;
    // The LAN is asked while the TCP probe still runs, so the waits of up to 15 s and 2 s overlap
    // instead of adding up.
    QCoro::Task<LanAnswer> asking = askLan(*installId);
    const LanAnswer answer = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared before the answer is judged, so that whichever return below is taken, the next
    // time-out can ask again.
    self->_rediscoveryInFlight = false;
    if (answer.kind == LanAnswer::Kind::TimedOut) {
        AppLog::w(kJoinLogTag, QStringLiteral("LAN re-browse did not answer within ") + QString::number(kRediscoveryLimitMs / 1000)
                                + QStringLiteral("s — abandoning it and staying on ") + url,
                  answer.error);
        co_return;
    }
    if (answer.kind == LanAnswer::Kind::Failed) {
        AppLog::w(kJoinLogTag, QStringLiteral("LAN re-browse after a handshake timeout failed — staying on ") + url, answer.error);
        co_return;
    }
    if (!answer.address || answer.address->isEmpty())
        co_return;
    const QString found = *answer.address;
    if (QStringLiteral("ws://") + found == url) {
        AppLog::i(kJoinLogTag, QStringLiteral("the LAN still says ") + found
                                + QStringLiteral(" — the remembered address is current, the host is just not answering"));
        co_return;
    }
    const std::optional<HostAddress> address = parseHostAddress(found).address();
    if (!address) {
        AppLog::w(kJoinLogTag, QStringLiteral("LAN re-browse answered with an address this app cannot dial"), found);
        co_return;
    }

    const QString tcpVerdict = co_await verdict->wait();
    if (!self)
        co_return;
    // Both waits left time for a disconnect or a dial elsewhere, and a move now would override it.
    if (self->_state.intentionalClose() || self->_state.url() != url) {
        AppLog::i(kJoinLogTag, QStringLiteral("dropping a late LAN answer (") + found
                                + QStringLiteral("): this connection is no longer the one that asked"));
        co_return;
    }
    // Just this verdict blocks the move; an unreachable, unprobed or abandoned one lets it go
    // ahead.
    if (tcpVerdict == TcpPhaseVerdicts::kEstablished) {
        joinLine(QStringLiteral("NOT superseding ") + url + QStringLiteral(" with ") + found
                     + QStringLiteral(": its TCP connect is ESTABLISHED — the host is there, only the upgrade is slow"),
                 false);
        co_return;
    }
    self->supersede(url, found, *address, *installId);
}

QCoro::Task<LanRediscovery::LanAnswer> LanRediscovery::askLan(QString installId)
{
    QPointer<LanRediscovery> self(this);
    auto answer = std::make_shared<SettleOnce<LanAnswer>>();
    // The timer and the hook share one answer, and whichever settles it first ends the wait. The
    // limit is passed in microseconds: 15,000 ms * 1000 = 15,000,000.
    const Clock::TimerId limit = _clock.schedule(kRediscoveryLimitMs * 1000, loggingFailure(kJoinLogTag, QStringLiteral("the LAN re-browse limit"), [answer] {
        answer->settle(LanAnswer{LanAnswer::Kind::TimedOut, std::nullopt,
                                 QStringLiteral("no answer within ") + QString::number(kRediscoveryLimitMs) + QStringLiteral(" ms")});
    }));
    startDetached(awaitLanHook(_rediscoverHost, installId, answer), kJoinLogTag, QStringLiteral("the LAN re-browse hook"));
    const LanAnswer result = co_await answer->wait();
    // The clock is only touched while the link lives: it may be gone with it.
    if (self)
        self->_clock.cancel(limit);
    co_return result;
}

// Static, with its own copies of the hook and the answer, so it can run on after the limit has
// passed or the object is gone. An exception becomes a Failed answer, which wakes askLan at once
// instead of at the limit.
QCoro::Task<> LanRediscovery::awaitLanHook(RediscoverHost hook, QString installId, std::shared_ptr<SettleOnce<LanAnswer>> answer)
{
    try {
        QCoro::Task<std::optional<QString>> browse = hook(installId);
        const std::optional<QString> found = co_await std::move(browse);
        answer->settle(LanAnswer{LanAnswer::Kind::Answered, found, QString()});
    } catch (const std::exception& error) {
        answer->settle(LanAnswer{LanAnswer::Kind::Failed, std::nullopt, QString::fromUtf8(error.what())});
    }
}

void LanRediscovery::supersede(const QString& url, const QString& found, const HostAddress& address, const QString& installId)
{
    AppLog::w(kJoinLogTag, QStringLiteral("remembered address ") + url
                            + QStringLiteral(" never completed a handshake; the LAN says the host is at ") + found
                            + QStringLiteral(" — superseding"));
    DebugConsole::print(QStringLiteral("[join] superseding stale address ") + url + QStringLiteral(" with discovered ") + found);
    // Dialling it starts a new connection, which forgets any earlier move.
    emit moveRequested(address, found);
    PendingSupersede pending;
    pending.oldUrl = url;
    pending.oldAddress = addressTextOf(url);
    // Read after moveRequested, so this is the URL the slots left in the state; the later checks
    // match the link against it.
    pending.newUrl = _state.url();
    pending.newAddress = found;
    pending.expectedInstallId = installId;
    _pendingSupersede = std::move(pending);
}

void LanRediscovery::noteHandshakeCompleted()
{
    if (!_pendingSupersede || _pendingSupersede->newUrl != _state.url())
        return;
    // Anyone on the LAN can announce an install id: the address is
    // remembered only once the engine's own frames carry the one asked for.
    _pendingSupersede->handshakeCompleted = true;
    joinLine(QStringLiteral("superseding address ") + _pendingSupersede->newAddress
                 + QStringLiteral(" completed its handshake — remembering it once the engine there names itself as install id ")
                 + _pendingSupersede->expectedInstallId,
             false);
}

void LanRediscovery::noteInstallId(const QString& installId)
{
    _hostIdentity.learn(_state.url(), installId);
    // The id counts for the move only after noteHandshakeCompleted has marked it; one noted
    // earlier is learned for the URL but confirms nothing.
    if (!_pendingSupersede || !_pendingSupersede->handshakeCompleted || _pendingSupersede->newUrl != _state.url())
        return;
    // An engine that cannot name itself proves nothing either way.
    if (installId.isEmpty() || installId == HostIdentity::kUnavailableId)
        return;
    if (installId != _pendingSupersede->expectedInstallId) {
        // The move stays pending, so rollBackUnconfirmedSupersede can still return to the old
        // address once the socket has gone.
        _pendingSupersede->answeredInstallId = installId;
        emit strangerAnswered();
        return;
    }
    // Taken out before the signal, so a later drop finds no move to undo and the new address
    // stays.
    const PendingSupersede confirmed = *std::exchange(_pendingSupersede, std::nullopt);
    joinLine(QStringLiteral("superseding address ") + confirmed.newAddress
                 + QStringLiteral(" completed its handshake — remembering it in place of ") + confirmed.oldAddress,
             false);
    emit addressConfirmed(confirmed.newAddress);
}

bool LanRediscovery::rollBackUnconfirmedSupersede()
{
    if (!_pendingSupersede || _state.intentionalClose() || _state.url() != _pendingSupersede->newUrl)
        return false;
    const PendingSupersede rolledBack = *std::exchange(_pendingSupersede, std::nullopt);
    joinLine(rolledBack.rollBackLine(), true);
    // State and identity return to the old address before the signals, so slots that react to them
    // read matching values.
    _state.setUrl(rolledBack.oldUrl);
    _hostIdentity.pointAt(rolledBack.oldAddress);
    emit addressShown(rolledBack.oldAddress);
    emit addressChanged(rolledBack.oldAddress);
    return true;
}
