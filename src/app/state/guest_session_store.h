#pragma once

#include "services/guests/guest_identity.h"
#include "state/change_notifier.h"
#include "state/guest_join_failure.h"
#include "state/guest_join_phase.h"

#include <QCoroFwd>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class MixStore;
class WebSocketService;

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

    // The close code with which a host revokes guest access.
    static constexpr int kGuestAccessRevokedClose = 1008;
    static constexpr qint64 kReregistrationPauseMs = 3'000;

    GuestSessionStore(IdentitySource identity, MixStore* mix, WebSocketService& link, Clock& clock, QObject* parent = nullptr);

    [[nodiscard]] GuestJoinPhase phase() const { return _phase; }
    [[nodiscard]] const std::optional<GuestJoinFailure>& failure() const { return _failure; }
    [[nodiscard]] const std::optional<QString>& failureMessage() const { return _failureMessage; }
    [[nodiscard]] const std::optional<QString>& diagnostic() const { return _diagnostic; }
    [[nodiscard]] qint64 journey() const { return _journey; }
    [[nodiscard]] const std::optional<qint64>& endedJourney() const { return _endedJourney; }
    [[nodiscard]] GuestIdentity currentIdentity() const { return _identity ? _identity() : GuestIdentity{}; }

    // Ignored while joined; otherwise a new journey waiting for a link.
    void beginJoin();
    // Tears the session down to idle, or to the join screen.
    void leave();
    void leaveParty();
    // The one-time pairing notice, cleared as it is read.
    std::optional<QString> consumePairedNotice();
    void setPostJoinHook(PostJoinHook hook) { _postJoinHook = std::move(hook); }

    // The link's socket closed: 1008 during a journey means the host revoked
    // guest access, which ends the journey; any other close is the link's own
    // business.
    void handleSocketClosed(std::optional<int> code, std::optional<QString> reason);
    // The engine refused a request as "unregistered_connection": registers a
    // joined session again and answers whether that worked. Suppressed for 3 s
    // after the last attempt began.
    QCoro::Task<bool> handleUnregisteredRefusal();

private:
    void endJourney();
    void endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic);
    void fail(GuestJoinFailure failure, std::optional<QString> message, std::optional<QString> diagnostic);
    void tearDown(GuestJoinPhase phase);
    void clearFailure();
    // Guest mode off and the socket dropped.
    void dropGuestLink();

    IdentitySource _identity;
    QPointer<MixStore> _mix;
    WebSocketService& _link;
    Clock& _clock;
    PostJoinHook _postJoinHook;

    GuestJoinPhase _phase = GuestJoinPhase::idle;
    std::optional<GuestJoinFailure> _failure;
    std::optional<QString> _failureMessage;
    std::optional<QString> _diagnostic;
    std::optional<QString> _pairedNotice;
    qint64 _journey = 0;
    std::optional<qint64> _endedJourney;
    std::optional<qint64> _lastReregistrationAtMs;  // monotonic
};
