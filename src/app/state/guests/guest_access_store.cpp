/*
 * Reads and changes the guest settings through one shared request path. Each public operation
 * hands `call()` a request to send, and `call()` marks the store busy, awaits the answer and
 * passes it to `ingest()` or `recordFailure()` before notifying again. A failure leaves the values
 * read earlier in place, so a join link can still be built from them while the error is shown.
 */
#include "state/guests/guest_access_store.h"

#include "models/guests/guest_access_reply.h"
#include "services/guests/guest_settings_requests.h"
#include "services/guests/join_link.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"

#include <QCoroTask>
#include <QPointer>

namespace {

const QString kGuestAccessTag = QStringLiteral("guest-access");

}  // namespace

GuestAccessStore::GuestAccessStore(GuestSettingsRequests& requests, QObject* parent)
    : ChangeNotifier(parent)
    , _requests(requests)
{
}

std::optional<QString> GuestAccessStore::joinPayload() const
{
    // Trimming only decides whether a part counts as blank; the link is built from the untrimmed
    // values.
    if (!_hostInstallId || !_joinSecret || _hostInstallId->trimmed().isEmpty() || _joinSecret->trimmed().isEmpty())
        return std::nullopt;
    return buildJoinPayload(*_hostInstallId, *_joinSecret);
}

QCoro::Task<void> GuestAccessStore::load()
{
    return call(QStringLiteral("get_guest_access_state"), false, [this] { return _requests.getGuestAccessState(); });
}

QCoro::Task<void> GuestAccessStore::setGuestsAllowed(bool allowed)
{
    // Only switching guests off asks for the disconnected count; switching them on clears an
    // earlier one once a complete reply arrives.
    return call(QStringLiteral("set_guests_allowed"), !allowed,
                [this, allowed] { return _requests.setGuestsAllowed(allowed); });
}

QCoro::Task<void> GuestAccessStore::regenerate()
{
    return call(QStringLiteral("regen_join_secret"), true, [this] { return _requests.regenerateJoinSecret(); });
}

QCoro::Task<void> GuestAccessStore::call(QString action, bool readsDisconnected, Send send)
{
    if (_busy)
        co_return;
    // Set before the first notification, so a listener that starts another request from it is
    // dropped too.
    _busy = true;
    _error.reset();
    _errorDetails.reset();
    notifyChanged();
    // The store can be destroyed while the request is pending, so no member is touched after the
    // wait until this guard is checked.
    QPointer<GuestAccessStore> self(this);
    auto answer = send();
    const EngineResult<GuestAccessReply> reply = co_await std::move(answer);
    if (!self)
        co_return;
    if (reply)
        ingest(*reply, readsDisconnected);
    else
        recordFailure(reply.error(), action);
    _busy = false;
    notifyChanged();
}

void GuestAccessStore::recordFailure(const EngineFailure& failure, const QString& action)
{
    // Without a refusal there is no answer from the host to quote, so the wording depends on the
    // failure and on whether the link is connected now.
    if (!failure.isRefusal()) {
        AppLog::w(kGuestAccessTag, action + QStringLiteral(" failed"), failure.detail());
        _error = FailureCopy::failureReasonFor(failure, _requests.isConnected());
        return;
    }
    const std::optional<QString>& message = failure.refusal()->detail();
    _error = QStringLiteral("Couldn't change the guest settings. Try again.");
    _errorDetails = message && !message->isEmpty() ? *message : QStringLiteral("The host refused %1.").arg(action);
    AppLog::w(kGuestAccessTag, action + QStringLiteral(" refused"), failure.refusalCode().value_or(QString()));
}

void GuestAccessStore::ingest(const GuestAccessReply& reply, bool readsDisconnected)
{
    // A field the reply leaves out keeps its last known value instead of becoming unknown.
    if (reply.guestsAllowed)
        _guestsAllowed = reply.guestsAllowed;
    if (reply.joinSecret)
        _joinSecret = reply.joinSecret;
    if (reply.hostInstallId)
        _hostInstallId = reply.hostInstallId;
    if (reply.allHost)
        _allHost = reply.allHost;
    // The fields that did arrive are already taken over here, but `_loaded` and the disconnected
    // count stay as they were.
    if (!reply.complete) {
        _error = QStringLiteral("Couldn't read the guest settings. Try again.");
        _errorDetails = QStringLiteral("The host answered without its guest-access state.");
        return;
    }
    _loaded = true;
    _disconnectedGuests = readsDisconnected ? reply.disconnectedGuests : std::nullopt;
}
