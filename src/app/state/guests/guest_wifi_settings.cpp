/*
 * Loads and stores the guest network's name and password, each in its own store. Reading looks in
 * the secret store first and turns to the old preference only when the secret store reports that
 * it has no such item. The steps after a wait work on locals and passed pointers, not on members,
 * so the settings object may go away in the meantime while both stores must stay alive.
 */
#include "state/guests/guest_wifi_settings.h"

#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "utils/app_log.h"

#include <QCoroTask>

namespace {

const QString kGuestWifiTag = QStringLiteral("guest-access");

QString secureStoreStatusName(SecureStoreStatus status)
{
    switch (status) {
    case SecureStoreStatus::done: return QStringLiteral("done");
    case SecureStoreStatus::noItem: return QStringLiteral("no item");
    case SecureStoreStatus::locked: return QStringLiteral("locked");
    case SecureStoreStatus::unavailable: return QStringLiteral("unavailable");
    case SecureStoreStatus::failed: return QStringLiteral("failed");
    }
    // Reached only by a value outside the listed ones; the switch has no default case.
    return QString();
}

}  // namespace

GuestWifiSettings::GuestWifiSettings(PreferenceStore* preferences, SecureStore* secrets)
    : _preferences(preferences)
    , _secrets(secrets)
{
}

QCoro::Task<GuestWifiSettings::Details> GuestWifiSettings::read()
{
    Details details;
    if (_preferences)
        details.ssid = _preferences->getString(kSsidKey).value_or(QString()).trimmed();
    // The last use of members in this read; after the wait only the local `details` is touched.
    QCoro::Task<QString> reading = readPassword(_preferences, _secrets);
    details.password = co_await reading;
    co_return details;
}

QCoro::Task<QString> GuestWifiSettings::readPassword(PreferenceStore* preferences, SecureStore* secrets)
{
    if (!secrets) {
        AppLog::w(kGuestWifiTag, QStringLiteral("no secret store: the guest Wi-Fi password is not kept"));
        co_return QString();
    }
    // Never prompts: the section fills its fields after its first frame.
    QCoro::Task<SecureStoreAnswer> reading = secrets->read(SecureItems::kGuestWifiPassword, false);
    const SecureStoreAnswer answer = co_await reading;
    if (answer.found())
        co_return QString::fromUtf8(answer.value);
    // Only a definite "no item" leads on to the old preference. A locked or failing store may
    // already hold a password, and moving the old one in could overwrite it.
    if (answer.status != SecureStoreStatus::noItem) {
        AppLog::w(kGuestWifiTag, QStringLiteral("could not read the guest Wi-Fi password"),
                  secureStoreStatusName(answer.status));
        co_return QString();
    }
    QCoro::Task<QString> moving = moveLegacyPassword(preferences, secrets);
    co_return co_await moving;
}

QCoro::Task<QString> GuestWifiSettings::moveLegacyPassword(PreferenceStore* preferences, SecureStore* secrets)
{
    // Null preferences count as having no old password, so past the next check `preferences` is
    // known not to be null.
    const std::optional<QString> legacy = preferences ? preferences->getString(kLegacyPasswordKey) : std::nullopt;
    if (!legacy)
        co_return QString();
    // Stored first and removed from the preferences only afterwards, so a failure between the two
    // steps leaves a copy to read.
    QCoro::Task<SecureStoreAnswer> writing = secrets->write(SecureItems::kGuestWifiPassword, legacy->toUtf8());
    const SecureStoreAnswer written = co_await writing;
    if (written.status != SecureStoreStatus::done) {
        // Left where it was, to be moved on a later read.
        AppLog::w(kGuestWifiTag, QStringLiteral("could not move the guest Wi-Fi password into the secret store"),
                  secureStoreStatusName(written.status));
        // The caller still gets the password for this read, although the move did not succeed.
        co_return *legacy;
    }
    QCoro::Task<PreferenceWriteResult> removing = preferences->remove(kLegacyPasswordKey);
    const PreferenceWriteResult removed = co_await removing;
    // A failed removal costs only a log line: the password is in the secret store by now, and a
    // later read that finds it there never gets as far as the old preference.
    if (!removed.ok())
        AppLog::w(kGuestWifiTag, QStringLiteral("could not remove the old guest Wi-Fi password preference"), *removed.error);
    co_return *legacy;
}

QCoro::Task<void> GuestWifiSettings::save(QString ssid, QString password)
{
    // Copied before the first wait, because this object may be gone when the coroutine resumes.
    PreferenceStore* preferences = _preferences;
    SecureStore* secrets = _secrets;
    if (preferences) {
        QCoro::Task<PreferenceWriteResult> writing = preferences->setString(kSsidKey, ssid.trimmed());
        const PreferenceWriteResult written = co_await writing;
        // A name that could not be saved does not stop the password from being stored; the two are
        // independent.
        if (!written.ok())
            AppLog::w(kGuestWifiTag, QStringLiteral("could not save the guest Wi-Fi name"), *written.error);
    }
    if (!secrets)
        co_return;
    // An empty password removes the item instead of storing an empty one, so the next read gets
    // "no item" rather than a found but blank value. Spaces alone do not count as empty and are
    // stored as typed.
    QCoro::Task<SecureStoreAnswer> storing = password.isEmpty()
                                                 ? secrets->remove(SecureItems::kGuestWifiPassword)
                                                 : secrets->write(SecureItems::kGuestWifiPassword, password.toUtf8());
    const SecureStoreAnswer stored = co_await storing;
    if (stored.status != SecureStoreStatus::done)
        AppLog::w(kGuestWifiTag, QStringLiteral("could not save the guest Wi-Fi password"),
                  secureStoreStatusName(stored.status));
}
