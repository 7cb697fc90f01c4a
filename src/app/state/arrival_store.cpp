/*
 * Moves the arrival state between memory and the preference store. `load` gathers everything in
 * locals through `readRole` and `readPendingApproval`, which also remove stored entries they
 * cannot use, and fills the fields only after the last read. The operations that follow go the
 * other way: they change the field, notify and await the write. The writes go through
 * `writePreferenceOrThrow`, so a failure comes out of the awaited task.
 */
#include "state/arrival_store.h"

#include "models/guests/stored_device_approval.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "platform/preference_write_error.h"
#include "utils/app_log.h"

#include <QCoroTask>

#include <stdexcept>

namespace {

const QString kArrivalTag = QStringLiteral("arrival");

}  // namespace

ArrivalStore::ArrivalStore(std::shared_ptr<PreferenceStore> preferences, Clock& clock, QObject* parent)
    : ChangeNotifier(parent)
    , _preferences(std::move(preferences))
    , _clock(clock)
{
}

QCoro::Task<> ArrivalStore::load()
{
    // This share lives in the coroutine frame, so the preference store stays alive while the task
    // is suspended.
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    if (!preferences)
        throw std::runtime_error("no preference store");
    if (const std::optional<QString> error = preferences->openError())
        throw std::runtime_error(error->toStdString());
    QCoro::Task<std::optional<ArrivalRole>> readingRole = readRole();
    const std::optional<ArrivalRole> role = co_await readingRole;
    // A missing flag reads as not resolved.
    const bool resolved = preferences->getBool(kResolvedKey).value_or(false);
    QCoro::Task<std::optional<DeviceApproval>> readingApproval = readPendingApproval();
    const std::optional<DeviceApproval> approval = co_await readingApproval;
    // Nothing can throw between here and the notification, so listeners see either the whole saved
    // state or, after a failure above, the fields as they were.
    _role = role;
    _resolved = resolved;
    _pendingApproval = approval;
    _loaded = true;
    notifyChanged();
}

void ArrivalStore::startWithoutSavedState()
{
    _role.reset();
    _resolved = false;
    _pendingApproval.reset();
    _loaded = true;
    notifyChanged();
}

QCoro::Task<std::optional<ArrivalRole>> ArrivalStore::readRole()
{
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    const std::optional<QString> stored = preferences->getString(kRoleKey);
    if (!stored)
        co_return std::nullopt;
    // A name that matches no role is treated as no choice and its entry removed, so the next start
    // does not meet it again. If that removal fails, `load` fails with it.
    if (const std::optional<ArrivalRole> role = arrivalRoleNamed(*stored))
        co_return role;
    AppLog::w(kArrivalTag, QStringLiteral("unknown persisted arrival role — asking again"), *stored);
    QCoro::Task<> removing = writePreferenceOrThrow(*preferences, kRoleKey, std::nullopt);
    co_await std::move(removing);
    co_return std::nullopt;
}

// Returns the stored approval while it is at most 600,000 ms old. The clock counts in
// microseconds, so the limit becomes 600,000,000: an age of exactly ten minutes still passes, one
// microsecond more removes the entry.
QCoro::Task<std::optional<DeviceApproval>> ArrivalStore::readPendingApproval()
{
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    const std::optional<QString> stored = preferences->getString(kPendingApprovalKey);
    if (!stored)
        co_return std::nullopt;
    const Expected<StoredDeviceApproval, DecodeError> record = StoredDeviceApproval::fromText(*stored);
    if (!record) {
        AppLog::w(kArrivalTag, QStringLiteral("unreadable pending device approval — dropped"));
        QCoro::Task<> removing = writePreferenceOrThrow(*preferences, kPendingApprovalKey, std::nullopt);
        co_await std::move(removing);
        co_return std::nullopt;
    }
    // A time in the future counts as fresh.
    if (_clock.wallUs() - record->storedAtUs <= kApprovalFreshMs * 1000) {
        if (record->approval.secret) {
            // A join secret is kept in memory for this run, never in the preferences.
            StoredDeviceApproval withoutSecret = *record;
            // Only the copy loses the secret. `record` keeps it, so the caller still receives the
            // full approval below.
            withoutSecret.approval.secret.reset();
            QCoro::Task<> rewriting =
                writePreferenceOrThrow(*preferences, kPendingApprovalKey, PreferenceValue(withoutSecret.toText()));
            co_await std::move(rewriting);
        }
        co_return record->approval;
    }
    AppLog::i(kArrivalTag, QStringLiteral("pending device approval expired — dropped"));
    QCoro::Task<> removing = writePreferenceOrThrow(*preferences, kPendingApprovalKey, std::nullopt);
    co_await std::move(removing);
    co_return std::nullopt;
}

QCoro::Task<> ArrivalStore::choose(ArrivalRole role)
{
    _role = role;
    notifyChanged();
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QCoro::Task<> writing = writePreferenceOrThrow(*preferences, kRoleKey, PreferenceValue(arrivalRoleName(role)));
    co_await std::move(writing);
}

// Forgets the role alone; the resolved flag and a pending approval stay.
QCoro::Task<> ArrivalStore::startOver()
{
    _role.reset();
    notifyChanged();
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QCoro::Task<> removing = writePreferenceOrThrow(*preferences, kRoleKey, std::nullopt);
    co_await std::move(removing);
}

QCoro::Task<> ArrivalStore::markResolved()
{
    // The flag is set before the write is awaited, so a second call made during the write returns
    // here at once.
    if (_resolved)
        co_return;
    _resolved = true;
    notifyChanged();
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QCoro::Task<> writing = writePreferenceOrThrow(*preferences, kResolvedKey, PreferenceValue(true));
    co_await std::move(writing);
}

QCoro::Task<> ArrivalStore::clearPendingApproval(DeviceApproval approval)
{
    // An empty field also differs from `approval`, so nothing is written when no approval is
    // pending.
    if (_pendingApproval != approval)
        co_return;
    _pendingApproval.reset();
    const std::shared_ptr<PreferenceStore> preferences = _preferences;
    QCoro::Task<> removing = writePreferenceOrThrow(*preferences, kPendingApprovalKey, std::nullopt);
    notifyChanged();
    co_await std::move(removing);
}
