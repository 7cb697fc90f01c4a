#include "state/guest_session_store.h"

#include "platform/clock.h"
#include "services/engine_link/web_socket_service.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/json_value_text.h"
#include <QCoroTask>

namespace {

const QString kTag = QStringLiteral("guest");

}  // namespace

GuestSessionStore::GuestSessionStore(IdentitySource identity, MixStore* mix, WebSocketService& link, Clock& clock,
                                     QObject* parent)
    : ChangeNotifier(parent)
    , _identity(std::move(identity))
    , _mix(mix)
    , _link(link)
    , _clock(clock)
{
}

void GuestSessionStore::endJourney() { ++_journey; }

void GuestSessionStore::clearFailure()
{
    _failure.reset();
    _failureMessage.reset();
    _diagnostic.reset();
}

void GuestSessionStore::dropGuestLink()
{
    _link.setGuestMode(false);
    _link.disconnect();
}

void GuestSessionStore::fail(GuestJoinFailure failure, std::optional<QString> message, std::optional<QString> diagnostic)
{
    _failure = failure;
    _failureMessage = trimmedOrNone(message);
    _diagnostic = trimmedOrNone(diagnostic);
    if (_diagnostic)
        AppLog::w(kTag, QStringLiteral("join failed: ") + guestJoinFailureName(failure), *_diagnostic);
    _phase = GuestJoinPhase::failed;
    notifyChanged();
}

void GuestSessionStore::endJourneyWith(GuestJoinFailure failure, std::optional<QString> diagnostic)
{
    endJourney();
    _endedJourney = _journey;
    dropGuestLink();
    fail(failure, std::nullopt, std::move(diagnostic));
}

void GuestSessionStore::tearDown(GuestJoinPhase phase)
{
    endJourney();
    _lastReregistrationAtMs.reset();
    clearFailure();
    _pairedNotice.reset();
    _phase = phase;
    dropGuestLink();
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

void GuestSessionStore::handleSocketClosed(std::optional<int> code, std::optional<QString> reason)
{
    if (_phase == GuestJoinPhase::idle || code != kGuestAccessRevokedClose)
        return;
    AppLog::i(kTag, QStringLiteral("host revoked guest access (close ") + QString::number(*code) + QStringLiteral(")"),
              reason.value_or(QString()));
    if (_mix)
        _mix->resetEventState();
    endJourneyWith(GuestJoinFailure::guestsOff, std::move(reason));
}

QCoro::Task<bool> GuestSessionStore::handleUnregisteredRefusal()
{
    if (_phase != GuestJoinPhase::joined)
        co_return false;
    const qint64 now = _clock.monotonicMs();
    if (_lastReregistrationAtMs && now - *_lastReregistrationAtMs < kReregistrationPauseMs) {
        AppLog::w(kTag, QStringLiteral("re-registration suppressed — one was attempted moments ago"));
        co_return false;
    }
    _lastReregistrationAtMs = now;
    // A session is joined only through a join link; without one there is nothing to present.
    co_return false;
}
