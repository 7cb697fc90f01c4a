#pragma once

#include "models/engine/connection_class.h"
#include "models/guests/register_guest_args.h"
#include "services/discovery/discovered_join_host.h"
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

    // What the store reaches besides the link. Absent ones are skipped.
    struct Wiring {
        IdentitySource identity{};
        MixStore* mix = nullptr;
        GuestModeSwitch setGuestMode{};
        HostIdentity* hostIdentity = nullptr;
        AlbumArtService* albumArt = nullptr;
    };

    // What the journey asks of the engine link (see `guestSessionLinkOf`).
    struct Link {
        std::function<void(QString address, int port)> connect;
        std::function<void()> disconnect;
        // Sends register_guest; fails with what the request threw.
        std::function<QCoro::Task<RegisterGuestResult>(RegisterGuestArgs)> registerGuest;
        // Whether what a registration threw is the request timing out.
        std::function<bool(const std::exception_ptr&)> isTimeout;
    };

    // The close code with which a host revokes guest access.
    static constexpr int kGuestAccessRevokedClose = 1008;
    static constexpr qint64 kReregistrationPauseMs = 3'000;
    static constexpr qint64 kHandshakeWindowMs = 20'000;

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

    // Ignored while joined; otherwise a new journey waiting for a link.
    void beginJoin();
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

private:
    static inline const QString kDefaultReregistrationReason = QStringLiteral(
        "after an unregistered_connection refusal (the worker was replaced under the front door)");

    void endJourney();
    void endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic);
    void fail(GuestJoinFailure failure, std::optional<QString> message, std::optional<QString> diagnostic);
    void tearDown(GuestJoinPhase phase);
    void clearFailure();
    void resetHostRemoteState();
    void switchGuestMode(bool on);
    // Guest mode off and the socket dropped.
    void dropGuestLink();

    QCoro::Task<void> dial(DiscoveredJoinHost host);
    void completeJoin();
    void onHandshakeWindowClosed(const std::shared_ptr<SettleOnce<bool>>& dial);

    // Sends the registration of this journey; throws what the request threw.
    QCoro::Task<RegisterGuestResult> present(JoinPayload payload, GuestIdentity identity, qint64 journey);
    struct Presented;
    // The registration of the current payload, or what it threw.
    QCoro::Task<Presented> presentCaught(GuestIdentity identity, qint64 journey);
    QCoro::Task<bool> reregister(QString why);
    // Runs a re-registration as the one in flight, which later callers join.
    QCoro::Task<bool> runReregistration(QString why);
    QCoro::Task<void> reregisterAfterTimeout();
    void applyRegistrationRefusal(const RegisterGuestResult& answer);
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
    Link _link;
    Clock& _clock;
    PostJoinHook _postJoinHook;

    GuestJoinPhase _phase = GuestJoinPhase::idle;
    std::optional<GuestJoinFailure> _failure;
    std::optional<QString> _failureMessage;
    std::optional<QString> _diagnostic;
    std::optional<JoinPayload> _payload;
    std::optional<DiscoveredJoinHost> _host;
    std::optional<QString> _pairedNotice;
    std::optional<QString> _hostMatch;
    bool _openAccessGrant = false;
    std::optional<ConnectionClass> _connectionClass;
    std::optional<QString> _presentedAccount;
    qint64 _journey = 0;
    std::optional<qint64> _endedJourney;
    std::shared_ptr<SettleOnce<bool>> _pendingDial;
    quint64 _handshakeTimer = 0;
    std::shared_ptr<SettleOnce<bool>> _reregistration;
    std::optional<qint64> _lastReregistrationAtMs;  // monotonic
};
