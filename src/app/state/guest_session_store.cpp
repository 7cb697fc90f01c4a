/*
 * Takes a guest from a join link to a registered session with a host engine and keeps that session
 * registered. `submitCode` looks the host up, `submitCodeAtAddress` and `joinDirect` are given its
 * address, and they all lead through `prepareAndDial` to `dial`, which opens the socket and waits.
 * Registration happens in `handleSocketConnected`, after `confirmHost` has matched the engine's
 * id. `_journey` ties the coroutines together: one that resumes under another number drops its
 * result. `_pendingDial` tells a first attempt from a reconnect.
 */
#include "state/guest_session_store.h"

#include "generated/product_copy.h"
#include "models/engine/register_guest_result.h"
#include "platform/clock.h"
#include "services/accounts/auth_api_error.h"
#include "services/accounts/auth_error_message.h"
#include "services/album_art/album_art_service.h"
#include "services/discovery/host_address.h"
#include "services/discovery/host_address_result.h"
#include "services/discovery/host_identity.h"
#include "services/guests/join_link.h"
#include "services/pairing/adopt_sealed_pairing.h"
#include "services/pairing/pairing_credential_store.h"
#include "services/pairing/pairing_key_pair.h"
#include "services/pairing/x25519_pairing_crypto.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/argument_error.h"
#include "utils/exception_text.h"
#include "utils/json_value_text.h"
#include <QCoroTask>

#include <utility>

namespace {

const QString kGuestTag = QStringLiteral("guest");
const QString kPairingTag = QStringLiteral("pairing");

// The two matches that rest on this device's account or pairing. An open-access grant is not one,
// so the account-switch checks leave such a session alone.
bool isHostRemoteMatch(const std::optional<QString>& hostMatch)
{
    return hostMatch == QStringLiteral("matched") || hostMatch == QStringLiteral("paired");
}

// An empty text counts as missing, so an empty account id is treated like no account.
bool hasText(const std::optional<QString>& text) { return text && !text->isEmpty(); }

// The account-service error that `error` holds, if it is one.
std::optional<AuthApiError> authErrorOf(const std::exception_ptr& error)
{
    // Rethrowing is the way to find out the type behind an `exception_ptr`.
    try {
        std::rethrow_exception(error);
    } catch (const AuthApiError& authError) {
        return authError;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

GuestSessionStore::GuestSessionStore(Wiring wiring, Link link, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _identity(std::move(wiring.identity))
    , _mix(wiring.mix)
    , _setGuestMode(std::move(wiring.setGuestMode))
    , _hostIdentity(wiring.hostIdentity)
    , _albumArt(wiring.albumArt)
    , _lanHostProof(std::move(wiring.lanHostProof))
    , _pairing(wiring.pairing)
    , _newKeyPair(std::move(wiring.newKeyPair))
    , _link(std::move(link))
    , _clock(clock)
{
    // Without browsers there is no discovery, and `submitCode` then ends in `hostNotFound`;
    // joining at a given address still works.
    if (wiring.browsers)
        _discovery.emplace(std::move(wiring.browsers), clock);
    // The default maker may answer null, which `makeKeyPair` turns into an error.
    if (!_newKeyPair)
        _newKeyPair = [] { return std::shared_ptr<PairingKeyPair>(X25519PairingCrypto::newKeyPair()); };
}

// The clock is used here, so it must outlive the store.
GuestSessionStore::~GuestSessionStore() { _clock.cancel(_handshakeTimer); }

// Raising the number cuts off the coroutines still waiting under the old one: a lookup begun in
// journey 4 finds 5 when it resumes and stops. The removal flag goes too, because it belongs to
// the session that ended.
void GuestSessionStore::endJourney()
{
    ++_journey;
    _reregisteringAfterAccountRemoval = false;
}

void GuestSessionStore::clearFailure()
{
    _failure.reset();
    _failureMessage.reset();
    _diagnostic.reset();
}

// Forgets what was claimed to the host and what it granted, but keeps `_payload` and `_host`, so
// `rejoin` can dial the same host again. With the key pair gone, the next claim is made with a new
// one.
void GuestSessionStore::resetHostRemoteState()
{
    _hostProof.reset();
    _pairingKeyPair.reset();
    _continuedAsGuest = false;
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

// Only states the failure. The journey number, the link and a waiting dial stay as they are, so a
// caller that has them open must also drop the link and release the dial, or use `endJourneyWith`.
// A log line is written only when there is a diagnostic.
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

// Ends the attempt for good and tells why. The new number is also kept in `_endedJourney`, by
// which `handleSocketConnected` recognises a late socket and registers nothing on it. The waiting
// dial is released last, so its caller resumes with the phase and the failure already in place.
void GuestSessionStore::endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic,
                                       std::optional<QString> message)
{
    endJourney();
    _endedJourney = _journey;
    dropGuestLink();
    fail(failure, std::move(message), std::move(diagnostic));
    completeJoin();
}

// Releases whoever waits in `dial`, with true for success and failure alike; the outcome is read
// from the phase. Both members are emptied before they are used, so whatever `settle` resumes
// finds no dial pending.
void GuestSessionStore::completeJoin()
{
    _clock.cancel(std::exchange(_handshakeTimer, 0));
    if (const std::shared_ptr<SettleOnce<bool>> dial = std::exchange(_pendingDial, nullptr))
        dial->settle(true);
}

// The common end of `leave` and `leaveParty`, which differ only in the phase they leave behind.
// The journey ends first, so answers still on their way are stale before the state is cleared, and
// listeners hear of it once, after everything is reset.
void GuestSessionStore::tearDown(GuestJoinPhase phase)
{
    endJourney();
    completeJoin();
    // Otherwise the pause after a re-registration in this session could hold back one in the next.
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

// Opens the entry page without forgetting the link and host of the last attempt; `retry` forgets
// those as well. Both do nothing in a joined session, which has to be left first.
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

// Hands the notice out once; a second call gets none.
std::optional<QString> GuestSessionStore::consumePairedNotice() { return std::exchange(_pairedNotice, std::nullopt); }

void GuestSessionStore::retry()
{
    if (_phase == GuestJoinPhase::joined)
        return;
    endJourney();
    clearFailure();
    _payload.reset();
    _host.reset();
    resetHostRemoteState();
    _phase = GuestJoinPhase::entry;
    notifyChanged();
}

// Offered after a refused or impossible host-remote claim, as long as the link and the host are
// still known. `_continuedAsGuest` closes the offer once it was taken, so a second refusal does
// not lead back here.
bool GuestSessionStore::canJoinAsGuest() const
{
    return _phase == GuestJoinPhase::failed && _failure && isHostRemoteFailure(*_failure) && !_continuedAsGuest && _payload
           && _host;
}

// None until a registration was accepted. The tests run from the class to the reason for it: a
// host class without a match but with the grant gives "Host remote (open access)", and without
// either the plain "Host remote".
std::optional<QString> GuestSessionStore::provenanceLabel() const
{
    if (!_connectionClass)
        return std::nullopt;
    if (*_connectionClass == ConnectionClass::guest)
        return QStringLiteral("Joined as a guest");
    if (_hostMatch == QStringLiteral("matched"))
        return QStringLiteral("Host remote (same account)");
    if (_hostMatch == QStringLiteral("paired"))
        return QStringLiteral("Host remote (paired)");
    if (_openAccessGrant)
        return QStringLiteral("Host remote (open access)");
    return QStringLiteral("Host remote");
}

QCoro::Task<void> GuestSessionStore::submitCode(QString link)
{
    const JoinPayloadResult parsed = parseJoinPayload(link);
    if (!parsed) {
        fail(GuestJoinFailure::badCode, joinPayloadErrorSentence(parsed.error()), std::nullopt);
        co_return;
    }
    // This check and the one on the link come before `endJourney`, so a call that cannot start
    // does not raise the number of a journey already under way.
    if (!currentIdentity().isPresentable()) {
        AppLog::e(kGuestTag, QStringLiteral("join attempted with no identity"));
        fail(GuestJoinFailure::noIdentity, std::nullopt, std::nullopt);
        co_return;
    }
    endJourney();
    // Taken after `endJourney`, so it is this journey's own number.
    const qint64 journey = _journey;
    _payload = parsed.value();
    _host.reset();
    clearFailure();
    resetHostRemoteState();
    _phase = GuestJoinPhase::discovering;
    notifyChanged();

    QPointer<GuestSessionStore> self(this);
    JoinHostLookup found;
    std::exception_ptr lookupError;
    if (_discovery) {
        try {
            QCoro::Task<JoinHostLookup> looking =
                _discovery->findJoinHost(_payload->hostInstallId, kJoinLookupMs, answeredBefore());
            found = co_await looking;
        } catch (...) {
            // Kept rather than handled at once, because the checks below must first show that the
            // store still exists and the journey is still this one.
            lookupError = std::current_exception();
        }
    }
    if (!self || !self->isCurrent(journey))
        co_return;
    if (lookupError) {
        fail(GuestJoinFailure::network, std::nullopt, exceptionText(lookupError));
        co_return;
    }
    // Several hosts answer for the same install id and nothing here can choose between them, so
    // none is dialled and the sentence lists their addresses.
    if (!found.rivals.empty()) {
        QStringList addresses;
        for (const DiscoveredJoinHost& rival : found.rivals)
            addresses.append(rival.addressAndPort());
        fail(GuestJoinFailure::hostNotFound, ProductCopy::joinHostClaimedTwice(addresses.join(QStringLiteral(", "))),
             std::nullopt);
        co_return;
    }
    if (!found.host) {
        fail(GuestJoinFailure::hostNotFound, std::nullopt, std::nullopt);
        co_return;
    }
    // The number alone is not enough here: a bad link submitted during the lookup fails without
    // ending this journey. The phase is then `failed`, and dialling would replace that message.
    if (_phase != GuestJoinPhase::discovering)
        co_return;
    // Set before the proof is prepared, so a failure there can still offer `joinAsGuest`, which
    // needs the host.
    _host = *found.host;
    QCoro::Task<void> dialling = prepareAndDial(_payload->hostInstallId, journey);
    co_await dialling;
}

// Replaces only the lookup. The link is still required, because it carries the join secret and the
// install id against which `confirmHost` checks the engine at the typed address.
QCoro::Task<void> GuestSessionStore::submitCodeAtAddress(QString link, QString address)
{
    const JoinPayloadResult parsed = parseJoinPayload(link);
    if (!parsed) {
        fail(GuestJoinFailure::badCode, joinPayloadErrorSentence(parsed.error()), std::nullopt);
        co_return;
    }
    const HostAddressResult typed = parseHostAddress(address);
    if (!typed.ok()) {
        fail(GuestJoinFailure::badHostAddress, typed.error(), std::nullopt);
        co_return;
    }
    const HostAddress host = *typed.address();
    if (host.isIpv6) {
        fail(GuestJoinFailure::badHostAddress, kIpv6AddressSentence, std::nullopt);
        co_return;
    }
    AppLog::i(kGuestTag, QStringLiteral("joining at a TYPED host address — no mDNS browse (the host is reachable but not "
                                        "discoverable from this device: a different subnet, or multicast is blocked on "
                                        "this network)"));
    QCoro::Task<void> joining = joinDirect(host.host, parsed.value().secret, host.port, parsed.value().hostInstallId);
    co_await joining;
}

// `hostInstallId` may be empty. Then no account proof is minted and `confirmHost` accepts the
// engine without comparing, since the join names no host.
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
    const qint64 journey = _journey;
    _payload = JoinPayload{secret, hostInstallId};
    // Given the shape of a discovered host, so the later steps need not know how the address was
    // found.
    _host = DiscoveredJoinHost{hostInstallId, host, port, DiscoveredJoinHost::kDirectJoinInstance, std::nullopt};
    clearFailure();
    resetHostRemoteState();
    QCoro::Task<void> dialling = prepareAndDial(hostInstallId, journey);
    co_await dialling;
}

// Dials the known host again without going through `prepareHostProof`. `_continuedAsGuest` makes
// `present` pass over a stored pairing and `presentFirstContact` leave out the proof and the
// pairing key; the account id itself is still sent.
QCoro::Task<void> GuestSessionStore::joinAsGuest()
{
    if (!canJoinAsGuest())
        co_return;
    endJourney();
    _continuedAsGuest = true;
    _hostProof.reset();
    clearFailure();
    AppLog::i(kGuestTag, QStringLiteral("JOIN AS GUEST: the host-remote claim was refused and the user chose to join as an "
                                        "ordinary guest — a second registration, with no account proof and no pairing "
                                        "claim"));
    QCoro::Task<void> dialling = dial(*_host);
    co_await dialling;
}

// Open only after `accountSwitched`, which leaves the link and host in place for this. The reset
// forgets the previous account's claim, so `prepareAndDial` starts afresh with the current
// identity.
QCoro::Task<void> GuestSessionStore::rejoin()
{
    if (_phase != GuestJoinPhase::failed || _failure != GuestJoinFailure::accountSwitched || !_payload || !_host)
        co_return;
    if (!currentIdentity().isPresentable()) {
        AppLog::e(kGuestTag, QStringLiteral("rejoin attempted with no identity"));
        fail(GuestJoinFailure::noIdentity, std::nullopt, std::nullopt);
        co_return;
    }
    endJourney();
    const qint64 journey = _journey;
    clearFailure();
    resetHostRemoteState();
    _phase = GuestJoinPhase::connecting;
    notifyChanged();
    AppLog::i(kGuestTag, QStringLiteral("REJOIN: the user rejoined the same host after switching accounts, as a new journey "
                                        "under the account this device carries now"));
    QCoro::Task<void> dialling = prepareAndDial(_payload->hostInstallId, journey);
    co_await dialling;
}

QCoro::Task<void> GuestSessionStore::prepareAndDial(QString hostInstallId, qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    QCoro::Task<bool> preparing = prepareHostProof(std::move(hostInstallId), journey);
    const bool go = co_await preparing;
    // When `go` is false the failure is already stated or the journey is over, so there is nothing
    // to add here.
    if (!self || !go || !self->isCurrent(journey) || !self->_host)
        co_return;
    QCoro::Task<void> dialling = self->dial(*self->_host);
    co_await dialling;
}

std::shared_ptr<PairingKeyPair> GuestSessionStore::makeKeyPair() const
{
    std::shared_ptr<PairingKeyPair> keyPair = _newKeyPair();
    if (!keyPair)
        throw StateError(QStringLiteral("the secure random source could not make a pairing key pair"));
    return keyPair;
}

// The result of `mintHostProof`. `stale` and `error` can both be set, and callers test `stale`
// first, so a failure from an ended journey never reaches the screen.
struct GuestSessionStore::Minted {
    bool stale = false;
    std::exception_ptr error;  // the key pair or the proof could not be made
};

QCoro::Task<GuestSessionStore::Minted> GuestSessionStore::mintHostProof(QString hostInstallId, qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    Minted minted;
    try {
        // One key pair serves the whole journey: the proof is requested for this public key and
        // `presentFirstContact` later sends the same one. A new pair in between would leave the
        // proof bound to a key the host is not shown.
        std::shared_ptr<PairingKeyPair> keyPair = _pairingKeyPair ? _pairingKeyPair : makeKeyPair();
        _pairingKeyPair = keyPair;
        // Thrown inside the `try`, so a missing service takes the same path as a failed request.
        if (!_lanHostProof)
            throw StateError(QStringLiteral("this build has no account service to mint a host proof"));
        QCoro::Task<QString> asking = _lanHostProof(hostInstallId, keyPair->publicKeyBase64());
        QString proof = co_await asking;
        if (!self || !self->isCurrent(journey)) {
            minted.stale = true;
            co_return minted;
        }
        self->_hostProof = std::move(proof);
    } catch (...) {
        minted.error = std::current_exception();
        minted.stale = !self || !self->isCurrent(journey);
    }
    co_return minted;
}

// Sorts a minting failure for both callers, which differ only in tag and log wording. An
// account-service error named "network" becomes `needsInternetToPair`; everything else becomes
// `hostProofUnavailable`, with the service's own sentence where there is one. Both count as
// host-remote failures, so joining as a guest is offered next.
void GuestSessionStore::failForUnmintedProof(const std::exception_ptr& error, const QString& tag, const QString& networkLine,
                                             const QString& serviceLine, const QString& unexpectedLine)
{
    if (const std::optional<AuthApiError> authError = authErrorOf(error)) {
        if (authError->error() == QStringLiteral("network")) {
            AppLog::w(tag, networkLine);
            fail(GuestJoinFailure::needsInternetToPair, std::nullopt, std::nullopt);
            return;
        }
        AppLog::w(tag, serviceLine, authError->error());
        fail(GuestJoinFailure::hostProofUnavailable, std::nullopt, authErrorMessage(*authError));
        return;
    }
    AppLog::e(tag, unexpectedLine, exceptionText(error));
    fail(GuestJoinFailure::hostProofUnavailable, std::nullopt, exceptionText(error));
}

// Answers whether to dial, not whether a proof exists. It is true without a proof when there is no
// account, when the user continues as a guest, when a pairing is stored and when the join names no
// host. It is false when the journey is over or a failure has been stated.
QCoro::Task<bool> GuestSessionStore::prepareHostProof(QString hostInstallId, qint64 journey)
{
    // Cleared before the early returns, so nothing minted for an earlier attempt goes along with
    // this one.
    _hostProof.reset();
    _pairingKeyPair.reset();
    const GuestIdentity identity = currentIdentity();
    if (_continuedAsGuest || !hasText(identity.accountSub))
        co_return true;
    QPointer<GuestSessionStore> self(this);
    if (PairingCredentialStore* pairing = _pairing) {
        std::optional<DevicePairing> stored;
        bool readFailed = false;
        try {
            QCoro::Task<std::optional<DevicePairing>> loading = pairing->load(*identity.accountSub);
            stored = co_await loading;
        } catch (...) {
            // An unreadable pairing store does not end the join; the code goes on to the online
            // proof as if no pairing were stored.
            readFailed = true;
        }
        if (!self || !self->isCurrent(journey))
            co_return false;
        if (stored) {
            AppLog::i(kPairingTag, QStringLiteral("this device already holds a pairing with a host — no proof needed (rung 1 "
                                                  "works with no internet on either side)"));
            co_return true;
        }
        if (readFailed)
            AppLog::e(kPairingTag, QStringLiteral("could not read this device's pairing store — trying the online "
                                                  "first-contact path instead"));
    }
    if (hostInstallId.isEmpty()) {
        AppLog::w(kGuestTag, QStringLiteral("no host install id for this join — registering without an account proof (the "
                                            "host-remote path needs the id the join code carries)"));
        co_return true;
    }
    QCoro::Task<Minted> minting = mintHostProof(hostInstallId, journey);
    const Minted minted = co_await minting;
    if (!self || minted.stale)
        co_return false;
    if (minted.error) {
        self->failForUnmintedProof(
            minted.error, kGuestTag,
            QStringLiteral("no internet to mint a host proof, and this device is not paired with the host yet — not dialing"),
            QStringLiteral("could not mint a host proof"), QStringLiteral("host proof request failed unexpectedly"));
        co_return false;
    }
    co_return true;
}

// Opens the socket and returns when the attempt is decided. The decision comes from elsewhere:
// `handleSocketConnected`, a revoking close, the timer below or a teardown reaches `completeJoin`,
// which settles `completion`.
QCoro::Task<void> GuestSessionStore::dial(DiscoveredJoinHost host)
{
    _phase = GuestJoinPhase::connecting;
    notifyChanged();
    switchGuestMode(true);
    const auto completion = std::make_shared<SettleOnce<bool>>();
    // In place before `connect`, so a handler that runs for this socket already finds a dial
    // pending and treats it as a first attempt.
    _pendingDial = completion;
    // The address is learned only once the engine there confirmed the id
    // (`confirmHost`): an advertisement alone vouches for nothing.
    _link.connect(host.address, host.port);
    if (_albumArt)
        _albumArt->configure(host.address);
    _clock.cancel(_handshakeTimer);
    QPointer<GuestSessionStore> self(this);
    // The clock takes microseconds, hence the factor 1000. The callback holds its own
    // `completion`, by which a late timer can tell that its dial was settled or replaced.
    _handshakeTimer = _clock.schedule(kHandshakeWindowMs * 1000, [self, completion] {
        if (self)
            self->onHandshakeWindowClosed(completion);
    });
    co_await completion->wait();
}

void GuestSessionStore::onHandshakeWindowClosed(const std::shared_ptr<SettleOnce<bool>>& dial)
{
    // This timer has fired, so its id is forgotten and `completeJoin` does not cancel it again.
    _handshakeTimer = 0;
    if (dial->isSettled() || dial != _pendingDial)
        return;
    AppLog::w(kGuestTag, QStringLiteral("the handshake window closed with no registration — ending this attempt: dropping the "
                                   "socket, and any answer still in flight is answering for a journey that is over"));
    endJourneyWith(GuestJoinFailure::network, std::nullopt);
}

// Builds the test that tells whether the engine at an address has already confirmed the id now
// advertised there. The callable captures the `HostIdentity` pointer and not the store, so that
// object must live as long as the lookup does.
HostDiscoveryService::AnsweredBefore GuestSessionStore::answeredBefore() const
{
    HostIdentity* const identity = _hostIdentity;
    return [identity](const DiscoveredJoinHost& host) {
        return identity && identity->lastLearnedIdFor(host.addressAndPort()) == host.installId;
    };
}

// Three results are possible: confirmed, an error for the caller to deal with, or neither. The
// last means that the journey is over, either overtaken or ended by `confirmHost` itself with its
// failure stated.
struct GuestSessionStore::HostCheck {
    bool confirmed = false;
    std::exception_ptr error;  // the engine could not be asked
};

// Compares the install id the engine gives with the one in the link before the join secret or an
// account proof is sent. Only a match sets `_hostConfirmed`, without which `reregister` sends
// nothing either.
QCoro::Task<GuestSessionStore::HostCheck> GuestSessionStore::confirmHost(qint64 journey)
{
    // Copied before the await, during which `_payload` and `_host` may be cleared or replaced.
    const QString expected = _payload ? _payload->hostInstallId : QString();
    const QString address = _host ? _host->addressAndPort() : QString();
    if (expected.isEmpty()) {
        // A join that names no host (a launch join) has nothing to compare.
        _hostConfirmed = true;
        co_return HostCheck{true, nullptr};
    }
    QPointer<GuestSessionStore> self(this);
    std::optional<QString> answered;
    try {
        // Without a way to ask, `answered` stays empty and the join ends below like one whose
        // engine named no id.
        if (_link.engineInstallId) {
            QCoro::Task<std::optional<QString>> asking = _link.engineInstallId();
            answered = co_await asking;
        }
    } catch (...) {
        co_return HostCheck{false, std::current_exception()};
    }
    if (!self || !self->isCurrent(journey))
        co_return HostCheck{};
    if (answered && answered->trimmed() == expected) {
        self->_hostConfirmed = true;
        // The address is remembered only after the engine there gave the expected id;
        // `answeredBefore` relies on this.
        if (self->_hostIdentity)
            self->_hostIdentity->learn(address, expected);
        co_return HostCheck{true, nullptr};
    }
    const QString diagnostic = QStringLiteral("the engine at ") + address
                               + (answered ? QStringLiteral(" answered as ") + *answered
                                           : QStringLiteral(" named no host install id"))
                               + QStringLiteral(", not as the link's host ") + expected
                               + QStringLiteral(" — registering nothing and dropping the socket");
    self->endJourneyWith(GuestJoinFailure::hostNotFound, diagnostic, ProductCopy::joinHostNotConfirmed(address));
    co_return HostCheck{};
}

// With neither an answer nor `firstContact` the attempt is over, and `present` passes on an empty
// answer.
struct GuestSessionStore::PairingAttempt {
    std::optional<RegisterGuestResult> answer;  // the accepted pairing
    bool firstContact = false;                  // refused: register the ordinary way instead
};

// Chooses how this device introduces itself: a stored pairing first, and the join secret when
// there is none or the host refused it. An empty result means that no registration is to follow
// and the caller has nothing to apply.
QCoro::Task<std::optional<RegisterGuestResult>> GuestSessionStore::present(JoinPayload payload, GuestIdentity identity,
                                                                           qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    // Recorded before the first await, so a switch of accounts during the request is measured
    // against the account that was presented.
    _presentedAccount = identity.accountSub;
    if (hasText(identity.accountSub) && !_continuedAsGuest && _pairing) {
        QCoro::Task<std::optional<DevicePairing>> loading = _pairing->load(*identity.accountSub);
        const std::optional<DevicePairing> stored = co_await loading;
        if (!self || !self->isCurrent(journey))
            co_return std::nullopt;
        if (stored) {
            QCoro::Task<PairingAttempt> presenting = self->presentPairing(*stored, payload, journey);
            PairingAttempt attempt = co_await presenting;
            if (!attempt.firstContact)
                co_return std::move(attempt.answer);
            if (!self)
                co_return std::nullopt;
        }
    }
    QCoro::Task<RegisterGuestResult> registering = self->presentFirstContact(std::move(payload), std::move(identity), journey);
    co_return co_await registering;
}

QCoro::Task<GuestSessionStore::PairingAttempt> GuestSessionStore::presentPairing(DevicePairing pairing, JoinPayload payload,
                                                                                 qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    // Copies of the link's functions, so the calls do not depend on the store still existing after
    // an await.
    const auto challenge = _link.getPairChallenge;
    const auto send = _link.registerGuest;
    QCoro::Task<QString> asking = challenge(pairing.pairingId);
    const QString nonce = co_await asking;
    RegisterGuestArgs args;
    args.pairingId = pairing.pairingId;
    // Computed from the challenge and the pairing secret, so the secret itself is not part of the
    // message.
    args.pairingHmac = X25519PairingCrypto::hmacHex(nonce, pairing.pairingSecret);
    QCoro::Task<RegisterGuestResult> registering = send(std::move(args));
    RegisterGuestResult answer = co_await registering;
    if (answer.ok)
        co_return PairingAttempt{std::move(answer), false};
    if (!self)
        co_return PairingAttempt{};
    // Only this code means that the pairing is gone, so it is removed for good. After any other
    // refusal it stays stored and is presented again next time.
    if (answer.code == QStringLiteral("bad_pairing")) {
        AppLog::w(kPairingTag, QStringLiteral("the host no longer recognises this device's pairing — clearing it and joining "
                                              "the ordinary way"),
                  answer.message);
        QCoro::Task<void> clearing = _pairing->clear();
        co_await clearing;
    } else {
        AppLog::w(kPairingTag, QStringLiteral("the host turned down this device's pairing (") + answer.code.value_or(QString())
                                   + QStringLiteral(") — joining the ordinary way for now"),
                  answer.message);
    }
    if (!self)
        co_return PairingAttempt{};
    QCoro::Task<bool> minting = mintProofAfterPairingRefusal(payload.hostInstallId, journey);
    const bool minted = co_await minting;
    // Tested before `minted`, because a stale attempt must not drop a link that by now belongs to
    // a newer journey.
    if (!self || !self->isCurrent(journey))
        co_return PairingAttempt{};
    // The failure is already stated by `failForUnmintedProof`. What is left is to close the
    // socket, on which nothing will be registered.
    if (!minted) {
        self->dropGuestLink();
        co_return PairingAttempt{};
    }
    co_return PairingAttempt{std::nullopt, true};
}

// Makes up for the proof that `prepareHostProof` skipped because a pairing was stored. True means
// that the ordinary registration may go ahead, even without a proof when the join names no host.
QCoro::Task<bool> GuestSessionStore::mintProofAfterPairingRefusal(QString hostInstallId, qint64 journey)
{
    if (_continuedAsGuest || _hostProof)
        co_return true;
    if (hostInstallId.isEmpty()) {
        AppLog::w(kPairingTag, QStringLiteral("the host refused this device's pairing and this join names no host install id "
                                              "— the ordinary registration carries no account proof, so this device joins "
                                              "as a guest"));
        co_return true;
    }
    QPointer<GuestSessionStore> self(this);
    QCoro::Task<Minted> minting = mintHostProof(hostInstallId, journey);
    const Minted minted = co_await minting;
    if (!self || minted.stale)
        co_return false;
    if (minted.error) {
        self->failForUnmintedProof(
            minted.error, kPairingTag,
            QStringLiteral("the host refused this device's pairing and there is no internet to mint a replacement proof — "
                           "this device cannot be account-matched on this connection"),
            QStringLiteral("could not mint an account proof after the host refused this device's pairing"),
            QStringLiteral("the account proof request failed unexpectedly after the host refused this device's pairing"));
        co_return false;
    }
    AppLog::i(kPairingTag, QStringLiteral("the host refused this device's pairing — minted a fresh account proof bound to this "
                                          "journey's key, so the same journey can be account-matched and re-paired"));
    co_return true;
}

// Registers with the join secret. A device with an account that has not continued as a guest adds
// its public key, so the host can seal a pairing for it, and the proof if one was minted.
QCoro::Task<RegisterGuestResult> GuestSessionStore::presentFirstContact(JoinPayload payload, GuestIdentity identity,
                                                                        qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    std::shared_ptr<PairingKeyPair> keyPair;
    if (hasText(identity.accountSub) && !_continuedAsGuest) {
        keyPair = _pairingKeyPair ? _pairingKeyPair : makeKeyPair();
        _pairingKeyPair = keyPair;
    }
    RegisterGuestArgs args;
    args.joinSecret = payload.secret;
    args.guid = identity.guid;
    args.accountSub = identity.accountSub;
    if (!_continuedAsGuest)
        args.hostProof = _hostProof;
    if (keyPair)
        args.pairingPubkey = keyPair->publicKeyBase64();
    const auto send = _link.registerGuest;
    QCoro::Task<RegisterGuestResult> registering = send(std::move(args));
    RegisterGuestResult answer = co_await registering;
    if (!self || !self->isCurrent(journey)) {
        AppLog::i(kPairingTag, QStringLiteral("the host answered a first-contact registration after this journey ended — "
                                              "no class, no pairing notice, nothing applied"));
        // Returned although the journey is over; the callers compare the number themselves and
        // drop it.
        co_return answer;
    }
    // The field can be present and hold a JSON null, which counts as no pairing.
    const bool sealed = answer.pairing && !answer.pairing->get().is_null();
    if (answer.ok && keyPair && sealed && identity.accountSub && self->_pairing) {
        QCoro::Task<void> adopting = self->adoptPairing(*identity.accountSub, keyPair,
                                                        QByteArray::fromStdString(answer.pairing->get().dump()), journey);
        // Awaited before the answer goes back, so the paired notice is set by the time listeners
        // hear of the joined phase.
        co_await adopting;
    } else if (answer.ok && answer.pairingStatus == QStringLiteral("pairing_key_unconfirmed")) {
        AppLog::w(kPairingTag, QStringLiteral("the host granted the match but minted NO pairing: it could not confirm which "
                                              "pairing key this device holds — this session is HOST, but offline re-entry "
                                              "is not set up"));
        self->_pairedNotice = kPairingKeyUnconfirmedNotice;
    }
    co_return answer;
}

// Opens and stores the pairing the host sealed for this device. The shared key pair stays alive in
// this frame, so a reset of `_pairingKeyPair` meanwhile does no harm. A failure is only logged:
// the registration was accepted and the session goes on without a stored pairing.
QCoro::Task<void> GuestSessionStore::adoptPairing(QString account, std::shared_ptr<PairingKeyPair> keyPair,
                                                  QByteArray envelope, qint64 journey)
{
    QPointer<GuestSessionStore> self(this);
    QCoro::Task<Expected<std::optional<DevicePairing>, PairingSealError>> adopting =
        adoptSealedPairing(std::move(account), *keyPair, std::move(envelope), *_pairing);
    const Expected<std::optional<DevicePairing>, PairingSealError> adopted = co_await adopting;
    if (!adopted) {
        AppLog::e(kPairingTag, QStringLiteral("the host sent a pairing this device could not open — it will need internet "
                                              "again next time"),
                  adopted.error().message);
        co_return;
    }
    if (!adopted.value())
        co_return;
    if (!self || !self->isCurrent(journey)) {
        AppLog::i(kPairingTag, QStringLiteral("the pairing was adopted after this journey ended — the credential is kept, the "
                                              "toast is not (it would speak for a session that never happened)"));
        co_return;
    }
    self->_pairedNotice = kPairedNotice;
}

struct GuestSessionStore::Presented {
    std::optional<RegisterGuestResult> answer;  // none when a refused pairing left no way to register
    std::exception_ptr error;  // what the registration threw, instead of an answer
};

// Turns an exception into a value, so the callers can first check that the store and the journey
// still stand. It also lets them await a new registration after a failure, which C++ does not
// allow inside a `catch` block. `_payload` must be set.
QCoro::Task<GuestSessionStore::Presented> GuestSessionStore::presentCaught(GuestIdentity identity, qint64 journey)
{
    Presented presented;
    try {
        QCoro::Task<std::optional<RegisterGuestResult>> presenting = present(*_payload, std::move(identity), journey);
        presented.answer = co_await presenting;
    } catch (...) {
        presented.error = std::current_exception();
    }
    co_return presented;
}

// Runs for a first connection and for a reconnect alike. It sets aside sockets nobody should
// register on, has the engine confirm its id, registers and applies the answer. After each await
// the store and the journey are checked before anything is changed.
QCoro::Task<void> GuestSessionStore::handleSocketConnected()
{
    // A confirmation holds for one socket only; the engine behind a new one has to answer again.
    _hostConfirmed = false;
    if (!_payload || _phase == GuestJoinPhase::idle)
        co_return;
    if (_phase == GuestJoinPhase::failed && _failure && isHostRemoteFailure(*_failure)) {
        AppLog::i(kGuestTag, QStringLiteral("a handshake landed on a host-remote dead end — waiting for the user's answer rather "
                                       "than re-presenting a refused claim"));
        co_return;
    }
    // For example, `endJourneyWith` raises the number from 6 to 7 and records 7. A socket that
    // opens now finds 7 on both sides and is ignored, until `retry` moves on to 8.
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
    // Needed to undo the `registering` phase: when a reconnect of a joined session fails on the
    // wire, it goes back to `joined`.
    const GuestJoinPhase previous = _phase;
    const qint64 journey = _journey;
    _phase = GuestJoinPhase::registering;
    notifyChanged();

    QPointer<GuestSessionStore> self(this);
    QCoro::Task<HostCheck> checking = confirmHost(journey);
    const HostCheck check = co_await checking;
    if (!self || journey != self->_journey)
        co_return;
    if (check.error) {
        AppLog::w(kGuestTag, QStringLiteral("could not ask the engine which host it is — registering nothing on this socket"),
                  exceptionText(check.error));
        // No pending dial means a reconnect, so the earlier phase returns and the session is kept.
        // With a dial pending somebody waits for this very attempt, which therefore ends as a
        // network failure.
        if (!_pendingDial) {
            _phase = previous;
            notifyChanged();
        } else {
            endJourneyWith(GuestJoinFailure::network, exceptionText(check.error));
        }
        co_return;
    }
    if (!check.confirmed)
        co_return;
    QCoro::Task<Presented> presenting = presentCaught(identity, journey);
    const Presented presented = co_await presenting;
    if (!self)
        co_return;
    const std::optional<RegisterGuestResult>& answer = presented.answer;
    const std::exception_ptr& error = presented.error;
    if (error) {
        if (journey != _journey)
            co_return;
        // There is no answer to take a match from, so only the match already held can count.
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
    // The refused pairing left no way to register. The failure is stated and the link dropped by
    // then, so only the waiting dial has to be released.
    if (!answer) {
        completeJoin();
        co_return;
    }
    // Tested before the answer is applied, because an accepted answer may have been given for the
    // account that was signed in when the request left.
    if (answerIsForAnotherAccount(identity, answer->hostMatch)) {
        endAfterAccountSwitch();
        co_return;
    }
    if (answer->ok) {
        _reregisteringAfterAccountRemoval = false;
        // The class and its provenance are set before the notification, so listeners never see the
        // joined phase with the values of an earlier registration.
        acceptRegistration(*answer);
        _phase = GuestJoinPhase::joined;
        clearFailure();
        notifyChanged();
        // Released before the hook runs, so the caller of the join does not wait for the
        // hydration.
        completeJoin();
        QCoro::Task<void> hydrating = runPostJoinHook(QStringLiteral("post-join hydration failed"));
        co_await hydrating;
        co_return;
    }
    // Blamed on the removed account only while the flag is set and no account has come back since.
    applyRegistrationRefusal(*answer, _reregisteringAfterAccountRemoval && !hasText(identity.accountSub));
    _reregisteringAfterAccountRemoval = false;
    completeJoin();
}

void GuestSessionStore::handleSocketClosed(std::optional<int> code, std::optional<QString> reason)
{
    _hostConfirmed = false;
    // A close without a code or with another one only withdraws the confirmation above; the phase
    // stays and a later socket can register again.
    if (_phase == GuestJoinPhase::idle || code != kGuestAccessRevokedClose)
        return;
    AppLog::i(kGuestTag, QStringLiteral("host revoked guest access (close ") + QString::number(*code) + QStringLiteral(")"),
              reason.value_or(QString()));
    if (_mix)
        _mix->resetEventState();
    endJourneyWith(GuestJoinFailure::guestsOff, std::move(reason));
}

// Answers whether this device is registered again, so the caller can tell if a refused request is
// worth repeating. Refusals that arrive together share one registration and its result.
QCoro::Task<bool> GuestSessionStore::handleUnregisteredRefusal()
{
    if (_phase != GuestJoinPhase::joined)
        co_return false;
    if (const std::shared_ptr<SettleOnce<bool>> inFlight = _reregistration)
        co_return co_await inFlight->wait();
    // Counted from the start of the last attempt, on the monotonic clock, so a change of the
    // system time does not stretch or shorten the pause.
    if (_lastReregistrationAtMs && _clock.monotonicMs() - *_lastReregistrationAtMs < kReregistrationPauseMs) {
        AppLog::w(kGuestTag, QStringLiteral("re-registration suppressed — one was attempted moments ago"));
        co_return false;
    }
    QCoro::Task<bool> reregistering = runReregistration(kDefaultReregistrationReason);
    co_return co_await reregistering;
}

// Publishes the attempt in `_reregistration` so that others can wait for it. Waiters get false if
// it throws, while the exception itself goes to the caller that started it.
QCoro::Task<bool> GuestSessionStore::runReregistration(QString why, bool afterAccountRemoval)
{
    const auto inFlight = std::make_shared<SettleOnce<bool>>();
    _reregistration = inFlight;
    QPointer<GuestSessionStore> self(this);
    bool registered = false;
    std::exception_ptr error;
    try {
        QCoro::Task<bool> reregistering = reregister(std::move(why), afterAccountRemoval);
        registered = co_await reregistering;
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before `settle`, because a waiter such as `handleAccountIdentityChanged` looks at
    // the field again once resumed and would otherwise find the finished attempt there.
    if (self && self->_reregistration == inFlight)
        self->_reregistration.reset();
    inFlight->settle(registered);
    if (error)
        std::rethrow_exception(error);
    co_return registered;
}

// Joins an attempt already running or starts one. Unlike `handleUnregisteredRefusal` it does not
// observe the pause.
QCoro::Task<void> GuestSessionStore::reregisterAfterTimeout()
{
    if (const std::shared_ptr<SettleOnce<bool>> inFlight = _reregistration) {
        co_await inFlight->wait();
        co_return;
    }
    QCoro::Task<bool> reregistering = runReregistration(QStringLiteral("after a register_guest on this socket got no answer"));
    co_await reregistering;
}

// Registers again on the open socket of a joined session. An error on the wire leaves the session
// as it is and answers false; a refusal ends it through `applyRegistrationRefusal`.
QCoro::Task<bool> GuestSessionStore::reregister(QString why, bool afterAccountRemoval)
{
    // Set before the checks, so an attempt they turn away also starts the pause.
    _lastReregistrationAtMs = _clock.monotonicMs();
    if (!_payload)
        co_return false;
    const GuestIdentity identity = currentIdentity();
    if (accountSwitchedUnderSession(identity)) {
        endAfterAccountSwitch();
        co_return false;
    }
    if (!_hostConfirmed) {
        AppLog::w(kGuestTag, QStringLiteral("re-registration held back: the engine on this socket has not confirmed it is "
                                            "the link's host"));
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
    if (!answer) {
        if (_mix)
            _mix->resetEventState();
        co_return false;
    }
    if (answerIsForAnotherAccount(identity, answer->hostMatch)) {
        endAfterAccountSwitch();
        co_return false;
    }
    if (answer->ok) {
        _reregisteringAfterAccountRemoval = false;
        acceptRegistration(*answer);
        notifyChanged();
        AppLog::i(kGuestTag, QStringLiteral("re-registered ") + why);
        QCoro::Task<void> hydrating = runPostJoinHook(QStringLiteral("post-re-registration hydration failed"));
        co_await hydrating;
        co_return true;
    }
    // `afterAccountRemoval` marks the attempt the removal itself started. The flag covers a later
    // one, and counts only while there is still no account.
    applyRegistrationRefusal(*answer, afterAccountRemoval
                                          || (_reregisteringAfterAccountRemoval && !hasText(identity.accountSub)));
    _reregisteringAfterAccountRemoval = false;
    if (_mix)
        _mix->resetEventState();
    co_return false;
}

// Compares the account presented to the host with the present one. With "a" presented, "b" now
// ends the session, "a" changes nothing and no account leads to a new registration. Sessions
// without a host-remote match are left alone, because their class does not rest on the account.
QCoro::Task<bool> GuestSessionStore::handleAccountIdentityChanged()
{
    if (_phase != GuestJoinPhase::joined)
        co_return false;
    const GuestIdentity identity = currentIdentity();
    if (accountSwitchedUnderSession(identity)) {
        endAfterAccountSwitch();
        co_return false;
    }
    if (!isHostRemoteMatch(_hostMatch) || !_presentedAccount || identity.accountSub == _presentedAccount)
        co_return false;
    QPointer<GuestSessionStore> self(this);
    if (const std::shared_ptr<SettleOnce<bool>> inFlight = _reregistration) {
        // The running attempt may change the match, the presented account or the phase, so the
        // whole question is asked again afterwards.
        co_await inFlight->wait();
        if (!self)
            co_return false;
        QCoro::Task<bool> again = self->handleAccountIdentityChanged();
        co_return co_await again;
    }
    AppLog::i(kGuestTag, QStringLiteral("account removed during a ") + *_hostMatch
                             + QStringLiteral(" host-remote session — re-registering as this device's current identity"));
    // Both were made for the account that is gone and must not go along with the new registration.
    _hostProof.reset();
    _pairingKeyPair.reset();
    // Kept in a member so that a refusal still reads as `accountRemoved` if the answer is lost and
    // a reconnect registers instead.
    _reregisteringAfterAccountRemoval = true;
    QCoro::Task<bool> reregistering = runReregistration(QStringLiteral("after this device's account was removed"), true);
    co_return co_await reregistering;
}

// Runs the hook on a copy, which stays valid if the member is replaced while the hook is
// suspended. An exception is only logged, since the registration it follows has already been
// accepted.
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

// Turns the host's refusal into a failure and closes the link. A removed account takes precedence
// over the code, because the code would describe only what followed from the removal.
void GuestSessionStore::applyRegistrationRefusal(const RegisterGuestResult& answer, bool accountRemoved)
{
    if (accountRemoved) {
        fail(GuestJoinFailure::accountRemoved, std::nullopt,
             answer.message.isEmpty() ? answer.code.value_or(QString()) : answer.message);
        dropGuestLink();
        return;
    }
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
    // Stands for a code that is missing or not in the table. A listed one replaces it:
    // "account_mismatch" gives `accountMismatch`, after which joining as a guest is offered.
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
    // An answer that names no class gets the guest class, not the host class.
    const ConnectionClass connectionClass = answer.connectionClass.value_or(ConnectionClass::guest);
    noteHostProvenance(connectionClass, answer);
    if (_mix)
        _mix->setConnectionClass(connectionClass);
}

void GuestSessionStore::noteHostProvenance(ConnectionClass connectionClass, const RegisterGuestResult& answer)
{
    // All three are overwritten on each acceptance, so a session that re-registers as a guest does
    // not keep the match or grant of its host time.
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

// True only when there is an account now and it differs from the presented one. A missing account
// is a removal, which `handleAccountIdentityChanged` handles by registering again.
bool GuestSessionStore::accountSwitchedUnderSession(const GuestIdentity& identity) const
{
    return isHostRemoteMatch(_hostMatch) && _presentedAccount && identity.accountSub
           && *identity.accountSub != *_presentedAccount;
}

// Also looks at the match in the answer, because during a first registration `_hostMatch` is still
// empty and the answer is the only sign of a host-remote grant.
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
    // Comes after the log line, which still reads `_hostMatch`, and before `endJourneyWith`, whose
    // notification must not show the previous account's label. The link and host remain for
    // `rejoin`.
    resetHostRemoteState();
    if (_mix)
        _mix->resetEventState();
    endJourneyWith(GuestJoinFailure::accountSwitched, std::nullopt);
}
