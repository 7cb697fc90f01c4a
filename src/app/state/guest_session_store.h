#pragma once

#include "models/engine/connection_class.h"
#include "models/guests/register_guest_args.h"
#include "platform/service_browser.h"
#include "services/discovery/discovered_join_host.h"
#include "services/discovery/host_discovery_service.h"
#include "services/guests/guest_identity.h"
#include "services/guests/join_payload.h"
#include "state/change_notifier.h"
#include "state/guest_join_failure.h"
#include "state/guest_join_phase.h"
#include "utils/settle_once.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AlbumArtService;
class Clock;
class HostIdentity;
class MixStore;
class PairingCredentialStore;
class PairingKeyPair;
struct DevicePairing;
struct RegisterGuestResult;

// The guest journey of this device: from the join screen to a registered
// connection on another computer's engine, and its end. Every attempt is a
// journey with its own number; an answer that arrives for a journey that is
// over is dropped. While a journey dials a host the link runs in guest mode.
class GuestSessionStore final : public ChangeNotifier {
    Q_OBJECT

public:
    using IdentitySource = std::function<GuestIdentity()>;
    // Run after a successful join or re-registration; its failure is logged here.
    using PostJoinHook = std::function<QCoro::Task<void>()>;
    // Switches the engine link's guest mode.
    using GuestModeSwitch = std::function<void(bool)>;
    // The cloud's proof that the signed-in account owns the host with that
    // install id, bound to a Base64 public key; fails with `AuthApiError`.
    using HostProofSource = std::function<QCoro::Task<QString>(QString hostInstallId, QString pairingPubkey)>;
    // A fresh key pair for one journey; null when the random source failed.
    using KeyPairSource = std::function<std::shared_ptr<PairingKeyPair>()>;

    // What the store reaches besides the link. Absent ones are skipped.
    struct Wiring {
        IdentitySource identity{};
        MixStore* mix = nullptr;
        GuestModeSwitch setGuestMode{};
        HostIdentity* hostIdentity = nullptr;
        AlbumArtService* albumArt = nullptr;
        HostProofSource lanHostProof{};
        PairingCredentialStore* pairing = nullptr;
        // Defaults to the X25519 pairing crypto.
        KeyPairSource newKeyPair{};
        // Browses the LAN for a link's host; without it no host is found.
        ServiceBrowserFactory browsers{};
    };

    // What the journey asks of the engine link (see `guestSessionLinkOf`).
    struct Link {
        std::function<void(QString address, int port)> connect;
        std::function<void()> disconnect;
        // Sends register_guest; fails with what the request threw.
        std::function<QCoro::Task<RegisterGuestResult>(RegisterGuestArgs)> registerGuest;
        // The engine's challenge nonce for a stored pairing; fails when it gave none.
        std::function<QCoro::Task<QString>(QString pairingId)> getPairChallenge;
        // Whether what a registration threw is the request timing out.
        std::function<bool(const std::exception_ptr&)> isTimeout;
        // The install id the engine across the open socket stamps on its
        // frames; none when it stamps none; fails when the request failed.
        std::function<QCoro::Task<std::optional<QString>>()> engineInstallId;
    };

    // The close code with which a host revokes guest access.
    static constexpr int kGuestAccessRevokedClose = 1008;
    static constexpr qint64 kReregistrationPauseMs = 3'000;
    static constexpr qint64 kHandshakeWindowMs = 20'000;
    static constexpr qint64 kJoinLookupMs = 6'000;
    static inline const QString kPairedNotice =
        QStringLiteral("This device is now paired and can rejoin your host without internet.");
    static inline const QString kPairingKeyUnconfirmedNotice =
        QStringLiteral("Update Quorbel and join again so this device can rejoin without internet.");
    static inline const QString kIpv6AddressSentence =
        QStringLiteral("That kind of address doesn't work here. Use one like 192.168.1.5:6789.");

    GuestSessionStore(Wiring wiring, Link link, Clock& clock, QObject* parent = nullptr);
    ~GuestSessionStore() override;

    [[nodiscard]] GuestJoinPhase phase() const { return _phase; }
    [[nodiscard]] const std::optional<GuestJoinFailure>& failure() const { return _failure; }
    [[nodiscard]] const std::optional<QString>& failureMessage() const { return _failureMessage; }
    [[nodiscard]] const std::optional<QString>& diagnostic() const { return _diagnostic; }
    [[nodiscard]] qint64 journey() const { return _journey; }
    [[nodiscard]] const std::optional<qint64>& endedJourney() const { return _endedJourney; }
    [[nodiscard]] const std::optional<JoinPayload>& payload() const { return _payload; }
    [[nodiscard]] const std::optional<DiscoveredJoinHost>& host() const { return _host; }
    [[nodiscard]] const std::optional<ConnectionClass>& connectionClass() const { return _connectionClass; }
    // How this device is connected to the host, in words: none until a
    // registration was accepted, then whether it joined as a guest or as a
    // host remote, and why the engine took it as one.
    [[nodiscard]] std::optional<QString> provenanceLabel() const;
    [[nodiscard]] GuestIdentity currentIdentity() const { return _identity ? _identity() : GuestIdentity{}; }
    [[nodiscard]] bool continuedAsGuest() const { return _continuedAsGuest; }
    [[nodiscard]] const std::optional<QString>& hostProof() const { return _hostProof; }
    [[nodiscard]] const std::optional<QString>& hostMatch() const { return _hostMatch; }
    // A host-remote claim was refused after the host was found: the user may join as a plain guest.
    [[nodiscard]] bool canJoinAsGuest() const;

    // Joins with a pasted join link: finds the link's host on the LAN, then
    // dials it. Ends any journey under way, also a joined one. Completes when
    // the journey registered, failed or ended.
    QCoro::Task<void> submitCode(QString link);
    // The same at a typed address, without a LAN lookup.
    QCoro::Task<void> submitCodeAtAddress(QString link, QString address);
    // Ignored while joined; otherwise a new journey waiting for a link.
    void beginJoin();
    // Ignored while joined; forgets the journey's link and host and waits for a link.
    void retry();
    // After a switch of account ended the session: the same host again, as the account signed in now.
    QCoro::Task<void> rejoin();
    // After a refused host-remote claim: the same host again as a plain guest.
    QCoro::Task<void> joinAsGuest();
    // Joins the engine at `host`:`port` with the join secret, without a LAN
    // lookup. Completes when the journey registered, failed or ended.
    QCoro::Task<void> joinDirect(QString host, QString secret, int port, QString hostInstallId = {});
    // Tears the session down to idle, or to the join screen.
    void leave();
    void leaveParty();
    // The one-time pairing notice, cleared as it is read.
    std::optional<QString> consumePairedNotice();
    void setPostJoinHook(PostJoinHook hook) { _postJoinHook = std::move(hook); }

    // The link's socket opened during a journey: registers this connection.
    QCoro::Task<void> handleSocketConnected();
    // The link's socket closed: 1008 during a journey means the host revoked
    // guest access, which ends the journey; any other close is the link's own
    // business.
    void handleSocketClosed(std::optional<int> code, std::optional<QString> reason);
    // The engine refused a request as "unregistered_connection": registers a
    // joined session again and answers whether that worked. Callers while one
    // runs share its answer; suppressed for 3 s after the last one began.
    QCoro::Task<bool> handleUnregisteredRefusal();
    // The signed-in account changed: a host-remote session of another
    // account ends; one whose account was removed registers again as this
    // device. Answers whether it registered again.
    QCoro::Task<bool> handleAccountIdentityChanged();

private:
    static inline const QString kDefaultReregistrationReason = QStringLiteral(
        "after an unregistered_connection refusal (the worker was replaced under the front door)");

    void endJourney();
    void endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic,
                        std::optional<QString> message = std::nullopt);
    void fail(GuestJoinFailure failure, std::optional<QString> message, std::optional<QString> diagnostic);
    void tearDown(GuestJoinPhase phase);
    void clearFailure();
    void resetHostRemoteState();
    void switchGuestMode(bool on);
    // Guest mode off and the socket dropped.
    void dropGuestLink();

    QCoro::Task<void> dial(DiscoveredJoinHost host);
    // Readies the host-remote claim and, when the journey may go on, dials its host.
    QCoro::Task<void> prepareAndDial(QString hostInstallId, qint64 journey);
    // Readies the host-remote claim before a dial; false when the journey must not dial.
    QCoro::Task<bool> prepareHostProof(QString hostInstallId, qint64 journey);
    struct Minted;
    // Mints `hostProof` bound to this journey's key pair (made when missing).
    QCoro::Task<Minted> mintHostProof(QString hostInstallId, qint64 journey);
    // Fails for a proof that could not be minted, logging under `tag` the line that fits the error.
    void failForUnmintedProof(const std::exception_ptr& error, const QString& tag, const QString& networkLine,
                              const QString& serviceLine, const QString& unexpectedLine);
    [[nodiscard]] std::shared_ptr<PairingKeyPair> makeKeyPair() const;
    [[nodiscard]] bool isCurrent(qint64 journey) const { return journey == _journey; }
    void completeJoin();
    // Whether a found host's address already answered with the id it advertises.
    [[nodiscard]] HostDiscoveryService::AnsweredBefore answeredBefore() const;
    struct HostCheck;
    // Asks the engine across a fresh socket which install id it carries and
    // compares it with the link's; a mismatch ends the journey.
    QCoro::Task<HostCheck> confirmHost(qint64 journey);
    void onHandshakeWindowClosed(const std::shared_ptr<SettleOnce<bool>>& dial);

    // Sends the registration of this journey; throws what the request threw.
    // None when a refused pairing left no way to register (the failure is set).
    QCoro::Task<std::optional<RegisterGuestResult>> present(JoinPayload payload, GuestIdentity identity, qint64 journey);
    struct PairingAttempt;
    QCoro::Task<PairingAttempt> presentPairing(DevicePairing pairing, JoinPayload payload, qint64 journey);
    QCoro::Task<bool> mintProofAfterPairingRefusal(QString hostInstallId, qint64 journey);
    QCoro::Task<RegisterGuestResult> presentFirstContact(JoinPayload payload, GuestIdentity identity, qint64 journey);
    QCoro::Task<void> adoptPairing(QString account, std::shared_ptr<PairingKeyPair> keyPair, QByteArray envelope,
                                   qint64 journey);
    struct Presented;
    // The registration of the current payload, or what it threw.
    QCoro::Task<Presented> presentCaught(GuestIdentity identity, qint64 journey);
    QCoro::Task<bool> reregister(QString why, bool afterAccountRemoval);
    // Runs a re-registration as the one in flight, which later callers join.
    QCoro::Task<bool> runReregistration(QString why, bool afterAccountRemoval = false);
    QCoro::Task<void> reregisterAfterTimeout();
    void applyRegistrationRefusal(const RegisterGuestResult& answer, bool accountRemoved);
    // An accepted registration: its class and provenance are this session's.
    void acceptRegistration(const RegisterGuestResult& answer);
    void noteHostProvenance(ConnectionClass connectionClass, const RegisterGuestResult& answer);
    QCoro::Task<void> runPostJoinHook(QString failureSummary);

    [[nodiscard]] bool accountSwitchedUnderSession(const GuestIdentity& identity) const;
    [[nodiscard]] bool answerIsForAnotherAccount(const GuestIdentity& identity, const std::optional<QString>& answerHostMatch) const;
    void endAfterAccountSwitch();

    IdentitySource _identity;
    QPointer<MixStore> _mix;
    GuestModeSwitch _setGuestMode;
    HostIdentity* _hostIdentity = nullptr;
    AlbumArtService* _albumArt = nullptr;
    HostProofSource _lanHostProof;
    PairingCredentialStore* _pairing = nullptr;
    KeyPairSource _newKeyPair;
    std::optional<HostDiscoveryService> _discovery;
    Link _link;
    Clock& _clock;
    PostJoinHook _postJoinHook;

    GuestJoinPhase _phase = GuestJoinPhase::idle;
    std::optional<GuestJoinFailure> _failure;
    std::optional<QString> _failureMessage;
    std::optional<QString> _diagnostic;
    std::optional<JoinPayload> _payload;
    std::optional<DiscoveredJoinHost> _host;
    std::optional<QString> _hostProof;
    std::shared_ptr<PairingKeyPair> _pairingKeyPair;
    bool _continuedAsGuest = false;
    bool _reregisteringAfterAccountRemoval = false;
    std::optional<QString> _pairedNotice;
    std::optional<QString> _hostMatch;
    bool _openAccessGrant = false;
    std::optional<ConnectionClass> _connectionClass;
    std::optional<QString> _presentedAccount;
    // The engine on the current socket carries the link's install id; nothing
    // is registered on a socket before it did.
    bool _hostConfirmed = false;
    qint64 _journey = 0;
    std::optional<qint64> _endedJourney;
    std::shared_ptr<SettleOnce<bool>> _pendingDial;
    quint64 _handshakeTimer = 0;
    std::shared_ptr<SettleOnce<bool>> _reregistration;
    std::optional<qint64> _lastReregistrationAtMs;  // monotonic
};
