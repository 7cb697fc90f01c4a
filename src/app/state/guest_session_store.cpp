#include "state/guest_session_store.h"

#include "models/engine/register_guest_result.h"
#include "platform/clock.h"
#include "services/album_art/album_art_service.h"
#include "services/discovery/host_identity.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"
#include "utils/json_value_text.h"
#include <QCoroTask>

#include <utility>

namespace {

const QString kGuestTag = QStringLiteral("guest");
const QString kPairingTag = QStringLiteral("pairing");

bool isHostRemoteMatch(const std::optional<QString>& hostMatch)
{
    return hostMatch == QStringLiteral("matched") || hostMatch == QStringLiteral("paired");
}

}  // namespace

GuestSessionStore::GuestSessionStore(Wiring wiring, Link link, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _identity(std::move(wiring.identity))
    , _mix(wiring.mix)
    , _setGuestMode(std::move(wiring.setGuestMode))
    , _hostIdentity(wiring.hostIdentity)
    , _albumArt(wiring.albumArt)
    , _link(std::move(link))
    , _clock(clock)
{
}

GuestSessionStore::~GuestSessionStore() { _clock.cancel(_handshakeTimer); }

void GuestSessionStore::endJourney()
{
    ++_journey;
}

void GuestSessionStore::clearFailure()
{
    _failure.reset();
    _failureMessage.reset();
    _diagnostic.reset();
}

void GuestSessionStore::resetHostRemoteState()
{
    _pairedNotice.reset();
    _hostMatch.reset();
    _presentedAccount.reset();
    _openAccessGrant = false;
    _connectionClass.reset();
}

void GuestSessionStore::switchGuestMode(bool on)
{
    if (_setGuestMode)
        _setGuestMode(on);
}

void GuestSessionStore::dropGuestLink()
{
    switchGuestMode(false);
    _link.disconnect();
}

void GuestSessionStore::fail(GuestJoinFailure failure, std::optional<QString> message, std::optional<QString> diagnostic)
{
    _failure = failure;
    _failureMessage = trimmedOrNone(message);
    _diagnostic = trimmedOrNone(diagnostic);
    if (_diagnostic)
        AppLog::w(kGuestTag, QStringLiteral("join failed: ") + guestJoinFailureName(failure), *_diagnostic);
    _phase = GuestJoinPhase::failed;
    notifyChanged();
}

void GuestSessionStore::endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic)
{
    endJourney();
    _endedJourney = _journey;
    dropGuestLink();
    fail(failure, std::nullopt, std::move(diagnostic));
    completeJoin();
}

void GuestSessionStore::completeJoin()
{
    _clock.cancel(std::exchange(_handshakeTimer, 0));
    if (const std::shared_ptr<SettleOnce<bool>> dial = std::exchange(_pendingDial, nullptr))
        dial->settle(true);
}

void GuestSessionStore::tearDown(GuestJoinPhase phase)
{
    endJourney();
    completeJoin();
    _lastReregistrationAtMs.reset();
    _payload.reset();
    _host.reset();
    clearFailure();
    resetHostRemoteState();
    _phase = phase;
    dropGuestLink();
    if (_albumArt)
        _albumArt->configure(QString());
    if (_mix)
        _mix->resetEventState();
    notifyChanged();
}

void GuestSessionStore::beginJoin()
{
    if (_phase == GuestJoinPhase::joined)
        return;
    endJourney();
    clearFailure();
    _phase = GuestJoinPhase::entry;
    notifyChanged();
}

void GuestSessionStore::leave() { tearDown(GuestJoinPhase::idle); }

void GuestSessionStore::leaveParty() { tearDown(GuestJoinPhase::entry); }

std::optional<QString> GuestSessionStore::consumePairedNotice() { return std::exchange(_pairedNotice, std::nullopt); }

QCoro::Task<void> GuestSessionStore::joinDirect(QString host, QString secret, int port, QString hostInstallId)
{
    if (_phase == GuestJoinPhase::joined)
        co_return;
    if (!currentIdentity().isPresentable()) {
        AppLog::e(kGuestTag, QStringLiteral("direct join attempted with no identity"));
        fail(GuestJoinFailure::noIdentity, std::nullopt, std::nullopt);
        co_return;
    }
    endJourney();
    _payload = JoinPayload{secret, hostInstallId};
    _host = DiscoveredJoinHost{hostInstallId, host, port, DiscoveredJoinHost::kDirectJoinInstance, std::nullopt};
    clearFailure();
    resetHostRemoteState();
    // The host-remote claim (a stored pairing or a cloud proof) is not made
    // here yet: every journey registers by first contact.
    QCoro::Task<void> dialling = dial(*_host);
    co_await dialling;
}

QCoro::Task<void> GuestSessionStore::dial(DiscoveredJoinHost host)
{
    _phase = GuestJoinPhase::connecting;
    notifyChanged();
    switchGuestMode(true);
    const auto completion = std::make_shared<SettleOnce<bool>>();
    _pendingDial = completion;
    if (_hostIdentity)
        _hostIdentity->learn(host.addressAndPort(), host.installId);
    _link.connect(host.address, host.port);
    if (_albumArt)
        _albumArt->configure(host.address);
    _clock.cancel(_handshakeTimer);
    QPointer<GuestSessionStore> self(this);
    _handshakeTimer = _clock.schedule(kHandshakeWindowMs * 1000, [self, completion] {
        if (self)
            self->onHandshakeWindowClosed(completion);
    });
    co_await completion->wait();
}

void GuestSessionStore::onHandshakeWindowClosed(const std::shared_ptr<SettleOnce<bool>>& dial)
{
    _handshakeTimer = 0;
    if (dial->isSettled() || dial != _pendingDial)
        return;
    AppLog::w(kGuestTag, QStringLiteral("the handshake window closed with no registration — ending this attempt: dropping the "
                                   "socket, and any answer still in flight is answering for a journey that is over"));
    endJourneyWith(GuestJoinFailure::network, std::nullopt);
}

QCoro::Task<RegisterGuestResult> GuestSessionStore::present(JoinPayload payload, GuestIdentity identity, qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    _presentedAccount = identity.accountSub;
    // First contact. A stored pairing and a fresh pairing key are not offered yet.
    RegisterGuestArgs args;
    args.joinSecret = payload.secret;
    args.guid = identity.guid;
    args.accountSub = identity.accountSub;
    const auto send = _link.registerGuest;
    RegisterGuestResult answer = co_await send(std::move(args));
    if (!self || journey != self->_journey) {
        AppLog::i(kPairingTag, QStringLiteral("the host answered a first-contact registration after this journey ended — "
                                              "no class, no pairing notice, nothing applied"));
        co_return answer;
    }
    if (answer.ok && answer.pairingStatus == QStringLiteral("pairing_key_unconfirmed")) {
        AppLog::w(kPairingTag, QStringLiteral("the host granted the match but minted NO pairing: it could not confirm which "
                                              "pairing key this device holds — this session is HOST, but offline re-entry "
                                              "is not set up"));
        self->_pairedNotice = QStringLiteral("Update Quorbel and join again so this device can rejoin without internet.");
    }
    co_return answer;
}

struct GuestSessionStore::Presented {
    std::optional<RegisterGuestResult> answer;
    std::exception_ptr error;  // what the registration threw, instead of an answer
};

QCoro::Task<GuestSessionStore::Presented> GuestSessionStore::presentCaught(GuestIdentity identity, qint64 journey)
{
    Presented presented;
    try {
        QCoro::Task<RegisterGuestResult> presenting = present(*_payload, std::move(identity), journey);
        presented.answer = co_await presenting;
    } catch (...) {
        presented.error = std::current_exception();
    }
    co_return presented;
}

QCoro::Task<void> GuestSessionStore::handleSocketConnected()
{
    if (!_payload || _phase == GuestJoinPhase::idle)
        co_return;
    if (_phase == GuestJoinPhase::failed && _failure && isHostRemoteFailure(*_failure)) {
        AppLog::i(kGuestTag, QStringLiteral("a handshake landed on a host-remote dead end — waiting for the user's answer rather "
                                       "than re-presenting a refused claim"));
        co_return;
    }
    if (_phase == GuestJoinPhase::failed && _endedJourney == _journey) {
        AppLog::i(kGuestTag, QStringLiteral("a handshake landed on a journey that was already stated as over — registering "
                                       "nothing (the user answers that screen, not a reconnect)"));
        co_return;
    }
    const GuestIdentity identity = currentIdentity();
    if (accountSwitchedUnderSession(identity)) {
        endAfterAccountSwitch();
        co_return;
    }
    const GuestJoinPhase previous = _phase;
    const qint64 journey = _journey;
    _phase = GuestJoinPhase::registering;
    notifyChanged();

    QPointer<GuestSessionStore> self(this);
    QCoro::Task<Presented> presenting = presentCaught(identity, journey);
    const Presented presented = co_await presenting;
    if (!self)
        co_return;
    const std::optional<RegisterGuestResult>& answer = presented.answer;
    const std::exception_ptr& error = presented.error;
    if (error) {
        if (journey != _journey)
            co_return;
        if (answerIsForAnotherAccount(identity, std::nullopt)) {
            AppLog::w(kGuestTag, QStringLiteral("register_guest failed after this device switched accounts, so the session ends "
                                           "on the switch"));
            endAfterAccountSwitch();
            co_return;
        }
        if (_link.isTimeout(error) && !_pendingDial && previous == GuestJoinPhase::joined) {
            AppLog::w(kGuestTag, QStringLiteral("register_guest got no answer on a live session with the socket still up, so it "
                                           "re-registers now (no reconnect is coming to do it)"));
            _phase = previous;
            notifyChanged();
            QCoro::Task<void> reregistering = reregisterAfterTimeout();
            co_await reregistering;
            co_return;
        }
        AppLog::w(kGuestTag, QStringLiteral("register_guest failed on the wire"), exceptionText(error));
        if (!_pendingDial) {
            _phase = previous;
            notifyChanged();
        } else {
            endJourneyWith(GuestJoinFailure::network, exceptionText(error));
        }
        co_return;
    }
    if (journey != _journey) {
        AppLog::i(kGuestTag, QStringLiteral("a register_guest answer landed for a journey that has already ended — dropping it "
                                       "rather than applying it to the screen the user is looking at now"));
        co_return;
    }
    if (answerIsForAnotherAccount(identity, answer->hostMatch)) {
        endAfterAccountSwitch();
        co_return;
    }
    if (answer->ok) {
        acceptRegistration(*answer);
        _phase = GuestJoinPhase::joined;
        clearFailure();
        notifyChanged();
        completeJoin();
        QCoro::Task<void> hydrating = runPostJoinHook(QStringLiteral("post-join hydration failed"));
        co_await hydrating;
        co_return;
    }
    applyRegistrationRefusal(*answer);
    completeJoin();
}

void GuestSessionStore::handleSocketClosed(std::optional<int> code, std::optional<QString> reason)
{
    if (_phase == GuestJoinPhase::idle || code != kGuestAccessRevokedClose)
        return;
    AppLog::i(kGuestTag, QStringLiteral("host revoked guest access (close ") + QString::number(*code) + QStringLiteral(")"),
              reason.value_or(QString()));
    if (_mix)
        _mix->resetEventState();
    endJourneyWith(GuestJoinFailure::guestsOff, std::move(reason));
}

QCoro::Task<bool> GuestSessionStore::handleUnregisteredRefusal()
{
    if (_phase != GuestJoinPhase::joined)
        co_return false;
    if (const std::shared_ptr<SettleOnce<bool>> inFlight = _reregistration)
        co_return co_await inFlight->wait();
    if (_lastReregistrationAtMs && _clock.monotonicMs() - *_lastReregistrationAtMs < kReregistrationPauseMs) {
        AppLog::w(kGuestTag, QStringLiteral("re-registration suppressed — one was attempted moments ago"));
        co_return false;
    }
    QCoro::Task<bool> reregistering = runReregistration(kDefaultReregistrationReason);
    co_return co_await reregistering;
}

QCoro::Task<bool> GuestSessionStore::runReregistration(QString why)
{
    const auto inFlight = std::make_shared<SettleOnce<bool>>();
    _reregistration = inFlight;
    QPointer<GuestSessionStore> self(this);
    bool registered = false;
    std::exception_ptr error;
    try {
        QCoro::Task<bool> reregistering = reregister(std::move(why));
        registered = co_await reregistering;
    } catch (...) {
        error = std::current_exception();
    }
    if (self && self->_reregistration == inFlight)
        self->_reregistration.reset();
    inFlight->settle(registered);
    if (error)
        std::rethrow_exception(error);
    co_return registered;
}

QCoro::Task<void> GuestSessionStore::reregisterAfterTimeout()
{
    if (const std::shared_ptr<SettleOnce<bool>> inFlight = _reregistration) {
        co_await inFlight->wait();
        co_return;
    }
    QCoro::Task<bool> reregistering = runReregistration(QStringLiteral("after a register_guest on this socket got no answer"));
    co_await reregistering;
}

QCoro::Task<bool> GuestSessionStore::reregister(QString why)
{
    _lastReregistrationAtMs = _clock.monotonicMs();
    if (!_payload)
        co_return false;
    const GuestIdentity identity = currentIdentity();
    if (accountSwitchedUnderSession(identity)) {
        endAfterAccountSwitch();
        co_return false;
    }
    const qint64 journey = _journey;
    QPointer<GuestSessionStore> self(this);
    QCoro::Task<Presented> presenting = presentCaught(identity, journey);
    const Presented presented = co_await presenting;
    if (!self)
        co_return false;
    const std::optional<RegisterGuestResult>& answer = presented.answer;
    const std::exception_ptr& error = presented.error;
    if (error) {
        if (journey == _journey && answerIsForAnotherAccount(identity, std::nullopt)) {
            AppLog::w(kGuestTag, QStringLiteral("re-registration failed after this device switched accounts, so the session ends "
                                           "on the switch"));
            endAfterAccountSwitch();
        } else {
            AppLog::w(kGuestTag, QStringLiteral("re-registration failed on the wire"), exceptionText(error));
        }
        co_return false;
    }
    if (journey != _journey) {
        AppLog::i(kGuestTag, QStringLiteral("re-registration answered after this session ended — dropped"));
        co_return false;
    }
    if (answerIsForAnotherAccount(identity, answer->hostMatch)) {
        endAfterAccountSwitch();
        co_return false;
    }
    if (answer->ok) {
        acceptRegistration(*answer);
        notifyChanged();
        AppLog::i(kGuestTag, QStringLiteral("re-registered ") + why);
        QCoro::Task<void> hydrating = runPostJoinHook(QStringLiteral("post-re-registration hydration failed"));
        co_await hydrating;
        co_return true;
    }
    applyRegistrationRefusal(*answer);
    if (_mix)
        _mix->resetEventState();
    co_return false;
}

QCoro::Task<void> GuestSessionStore::runPostJoinHook(QString failureSummary)
{
    if (!_postJoinHook)
        co_return;
    const PostJoinHook hook = _postJoinHook;
    try {
        QCoro::Task<void> running = hook();
        co_await running;
    } catch (...) {
        AppLog::w(kGuestTag, failureSummary, exceptionText(std::current_exception()));
    }
}

void GuestSessionStore::applyRegistrationRefusal(const RegisterGuestResult& answer)
{
    static const std::pair<const char*, GuestJoinFailure> kByCode[] = {
        {"guests_not_allowed", GuestJoinFailure::guestsOff},
        {"bad_join_secret", GuestJoinFailure::badSecret},
        {"not_registered", GuestJoinFailure::badSecret},
        {"account_mismatch", GuestJoinFailure::accountMismatch},
        {"host_not_signed_in", GuestJoinFailure::hostNotSignedIn},
        {"bad_host_proof", GuestJoinFailure::hostProofRejected},
        {"host_cannot_verify", GuestJoinFailure::hostCannotVerify},
        {"pairing_key_mismatch", GuestJoinFailure::pairingKeyMismatch},
    };
    GuestJoinFailure failure = GuestJoinFailure::badSecret;
    for (const auto& [code, byCode] : kByCode) {
        if (answer.code == QLatin1String(code))
            failure = byCode;
    }
    fail(failure, std::nullopt, answer.message);
    dropGuestLink();
}

void GuestSessionStore::acceptRegistration(const RegisterGuestResult& answer)
{
    const ConnectionClass connectionClass = answer.connectionClass.value_or(ConnectionClass::guest);
    noteHostProvenance(connectionClass, answer);
    if (_mix)
        _mix->setConnectionClass(connectionClass);
}

std::optional<QString> GuestSessionStore::provenanceLabel() const
{
    if (!_connectionClass)
        return std::nullopt;
    if (*_connectionClass != ConnectionClass::host)
        return QStringLiteral("Joined as a guest");
    if (_hostMatch == QStringLiteral("matched"))
        return QStringLiteral("Host remote (same account)");
    if (_hostMatch == QStringLiteral("paired"))
        return QStringLiteral("Host remote (paired)");
    if (_openAccessGrant)
        return QStringLiteral("Host remote (open access)");
    return QStringLiteral("Host remote");
}

void GuestSessionStore::noteHostProvenance(ConnectionClass connectionClass, const RegisterGuestResult& answer)
{
    _hostMatch = answer.hostMatch;
    _openAccessGrant = answer.alphaHostGrant;
    _connectionClass = connectionClass;
    if (connectionClass != ConnectionClass::host)
        return;
    if (_hostMatch == QStringLiteral("paired")) {
        AppLog::i(kPairingTag, QStringLiteral("PAIRED_HOST: this device re-entered as HOST on its durable pairing — no join "
                                              "secret, no internet on either side"));
    } else if (_hostMatch == QStringLiteral("matched")) {
        AppLog::i(kPairingTag, QStringLiteral("ACCOUNT_MATCHED_HOST: the host recognised this device's account (pairing "
                                              "status: ")
                                   + answer.pairingStatus.value_or(QStringLiteral("none")) + QStringLiteral(")"));
    } else {
        AppLog::i(kGuestTag, QStringLiteral("ALPHA JOINER-AS-HOST: the engine granted this joiner the HOST class (alpha-keyed "
                                       "host, backlog 26-08-19-21-13-alpha-joiner-host-mitigation) — rendering the host "
                                       "experience"));
    }
}

bool GuestSessionStore::accountSwitchedUnderSession(const GuestIdentity& identity) const
{
    return isHostRemoteMatch(_hostMatch) && _presentedAccount && identity.accountSub
           && *identity.accountSub != *_presentedAccount;
}

bool GuestSessionStore::answerIsForAnotherAccount(const GuestIdentity& identity,
                                                  const std::optional<QString>& answerHostMatch) const
{
    return _presentedAccount && identity.accountSub && *identity.accountSub != *_presentedAccount
           && (isHostRemoteMatch(_hostMatch) || isHostRemoteMatch(answerHostMatch));
}

void GuestSessionStore::endAfterAccountSwitch()
{
    AppLog::i(kGuestTag, QStringLiteral("this device switched accounts during a ") + _hostMatch.value_or(QStringLiteral("null"))
                        + QStringLiteral(" host-remote session, so it ends: the class and its label answered for the "
                                         "previous account, and the new one rejoins with its own proof"));
    resetHostRemoteState();
    if (_mix)
        _mix->resetEventState();
    endJourneyWith(GuestJoinFailure::accountSwitched, std::nullopt);
}
