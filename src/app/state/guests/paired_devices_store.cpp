/*
 * Reads the paired devices from the engine and revokes all pairings, keeping one busy flag and one
 * error record for both requests. `begin` sets the flag and wipes the last error, `read` fills
 * either the list or the error, and `end` frees the store; listeners are told at those two ends,
 * not in between. Forgetting runs the same `read` after a successful revoke. Each coroutine holds
 * a guarded pointer, as the store can be destroyed while a reply is awaited.
 */
#include "state/guests/paired_devices_store.h"

#include "services/guests/guest_settings_requests.h"
#include "utils/app_log.h"
#include "utils/failure_copy.h"

#include <QCoroTask>
#include <QPointer>

namespace {

const QString kPairedDevicesTag = QStringLiteral("paired-devices");

// An absent code equals none of these words, so a refusal without a code ends as `engine`, like
// one with an unknown code.
PairedDevicesErrorKind kindOfRefusal(const std::optional<QString>& code)
{
    if (code == QStringLiteral("guest_forbidden"))
        return PairedDevicesErrorKind::guestForbidden;
    if (code == QStringLiteral("unregistered_connection"))
        return PairedDevicesErrorKind::unregistered;
    if (code == QStringLiteral("no_connection_registry"))
        return PairedDevicesErrorKind::noConnectionRegistry;
    return PairedDevicesErrorKind::engine;
}

}  // namespace

PairedDevicesStore::PairedDevicesStore(GuestSettingsRequests& requests, QObject* parent)
    : ChangeNotifier(parent)
    , _requests(requests)
{
}

QCoro::Task<void> PairedDevicesStore::refresh()
{
    if (_busy)
        co_return;
    begin();
    QPointer<PairedDevicesStore> self(this);
    co_await read();
    if (self)
        end();
}

QCoro::Task<bool> PairedDevicesStore::forgetAll()
{
    if (_busy)
        co_return false;
    begin();
    // Cleared here and not in `begin`, so a plain `refresh` keeps the count of the last forget.
    _revoked.reset();
    QPointer<PairedDevicesStore> self(this);
    auto answer = _requests.revokePairings();
    const EngineResult<std::optional<qint64>> revoked = co_await std::move(answer);
    if (!self)
        co_return false;
    if (!revoked) {
        const QString action = QStringLiteral("revoke_pairings");
        if (revoked.error().isRefusal())
            recordRefusal(revoked.error(), action);
        else
            recordTransportFailure(revoked.error(), action);
        _forgetFailed = true;
        end();
        co_return false;
    }
    // Stored before the read: if that read fails, the answer is false, but `forgetFailed` stays
    // false and the count, if the engine gave one, is still there.
    _revoked = *revoked;
    co_await read();
    if (!self)
        co_return false;
    end();
    co_return !_errorKind.has_value();
}

void PairedDevicesStore::begin()
{
    _busy = true;
    _errorKind.reset();
    _errorCause.reset();
    _errorDetails.clear();
    _forgetFailed = false;
    notifyChanged();
}

void PairedDevicesStore::end()
{
    _busy = false;
    notifyChanged();
}

// Relies on `begin` to have cleared the old error, as a successful read leaves the error fields
// alone.
QCoro::Task<void> PairedDevicesStore::read()
{
    const QString action = QStringLiteral("get_paired_devices");
    QPointer<PairedDevicesStore> self(this);
    auto answer = _requests.getPairedDevices();
    EngineResult<QList<PairedDevice>> devices = co_await std::move(answer);
    if (!self)
        co_return;
    if (devices) {
        _devices = std::move(*devices);
        _loaded = true;
        co_return;
    }
    const EngineFailure& failure = devices.error();
    if (failure.isRefusal()) {
        recordRefusal(failure, action);
    } else if (failure.code() == EngineFailure::Code::malformed) {
        AppLog::w(kPairedDevicesTag, action + QStringLiteral(" reply was malformed"),
                  QStringLiteral("PairedDevicesWireException: ") + failure.detail());
        _errorKind = PairedDevicesErrorKind::engine;
        _errorCause = FailureCopy::kTryAgain;
        _errorDetails = failure.detail();
    } else {
        recordTransportFailure(failure, action);
    }
}

void PairedDevicesStore::recordRefusal(const EngineFailure& failure, const QString& action)
{
    const std::optional<QString> code = failure.refusalCode();
    const std::optional<QString>& message = failure.refusal()->detail();
    _errorKind = kindOfRefusal(code);
    _errorCause = FailureCopy::kTryAgain;
    _errorDetails = FailureCopy::joinDetails({code ? std::optional(QStringLiteral("code: ") + *code) : std::nullopt, message});
    AppLog::w(kPairedDevicesTag, action + QStringLiteral(" refused"),
              code.value_or(QString()) + QStringLiteral(": ") + message.value_or(QStringLiteral("(no message)")));
}

// Sets no details, so they stay empty from `begin`; the cause also depends on whether the
// connection stands when the failure is recorded.
void PairedDevicesStore::recordTransportFailure(const EngineFailure& failure, const QString& action)
{
    AppLog::w(kPairedDevicesTag, action + QStringLiteral(" failed"), failure.detail());
    _errorKind = PairedDevicesErrorKind::transport;
    _errorCause = FailureCopy::failureReasonFor(failure, _requests.isConnected());
}
