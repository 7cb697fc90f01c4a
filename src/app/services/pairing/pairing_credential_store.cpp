/*
 * Splits a pairing over two stores and joins it again on load. The id acts as the switch: without
 * it `load` finds no pairing, so `save` and `clear` both remove it before they touch the secret.
 * `load` reads the secret through `readSecret`, which also moves one left in the preferences by an
 * older installation. Both stores are held by reference and must outlive this object and its
 * running tasks.
 */
#include "services/pairing/pairing_credential_store.h"

#include "platform/preference_store.h"
#include "platform/secure_store.h"
#include "utils/app_log.h"

namespace {

const QString kTag = QStringLiteral("pairing");

QString statusName(SecureStoreStatus status)
{
    switch (status) {
    case SecureStoreStatus::done:
        return QStringLiteral("done");
    case SecureStoreStatus::noItem:
        return QStringLiteral("no item");
    case SecureStoreStatus::locked:
        return QStringLiteral("locked");
    case SecureStoreStatus::unavailable:
        return QStringLiteral("unavailable");
    case SecureStoreStatus::failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new status is not handled.
    return {};
}

// Builds log and error text from the status and the store's error, never from the stored value. A
// failed answer with domain "x", code 5 and message "denied" reads "failed (x 5: denied)".
QString describe(const SecureStoreAnswer& answer)
{
    QString text = statusName(answer.status);
    if (answer.error)
        text += QStringLiteral(" (%1 %2: %3)").arg(answer.error->domain).arg(answer.error->code).arg(answer.error->message);
    return text;
}

}  // namespace

PairingCredentialStore::PairingCredentialStore(PreferenceStore& preferences, SecureStore& secrets)
    : _preferences(preferences)
    , _secrets(secrets)
{
}

QCoro::Task<std::optional<QString>> PairingCredentialStore::readSecret()
{
    const SecureStoreAnswer stored = co_await _secrets.read(SecureItems::kPairingSecret);
    if (stored.status == SecureStoreStatus::done)
        co_return QString::fromUtf8(stored.value);
    // Only a definite "no item" leads on to the older key. A locked or failing store may still
    // hold a newer secret, so the preference is not used in its place.
    if (stored.status != SecureStoreStatus::noItem) {
        AppLog::w(kTag, QStringLiteral("the pairing secret could not be read — not presenting the pairing"), describe(stored));
        co_return std::nullopt;
    }
    // An older installation kept the secret in the preferences: move it, and
    // drop the preference only once the secret store holds it.
    const std::optional<QString> legacy = _preferences.getString(kLegacySecretKey);
    if (!legacy || legacy->isEmpty())
        co_return std::nullopt;
    const SecureStoreAnswer moved = co_await _secrets.write(SecureItems::kPairingSecret, legacy->toUtf8());
    if (moved.status == SecureStoreStatus::done)
        co_await _preferences.remove(kLegacySecretKey);
    else
        AppLog::w(kTag, QStringLiteral("the pairing secret could not be moved to the secret store — kept where it was"), describe(moved));
    // Answered whether or not the move worked, so the pairing is usable now. After a failed move
    // the preference is still there for a later load to try again.
    co_return legacy;
}

QCoro::Task<std::optional<DevicePairing>> PairingCredentialStore::load(QString account)
{
    const std::optional<QString> id = _preferences.getString(kIdKey);
    const std::optional<QString> owner = _preferences.getString(kAccountKey);
    // Without an id there is no pairing, and the secret store is not asked.
    if (!id || id->isEmpty() || !owner)
        co_return std::nullopt;
    // Read before the owner is compared, so an older secret is moved even while another account is
    // signed in.
    const std::optional<QString> secret = co_await readSecret();
    if (!secret || secret->isEmpty())
        co_return std::nullopt;
    if (*owner != account) {
        AppLog::i(kTag, QStringLiteral("the stored pairing belongs to another account — not presenting it (it is kept: signing back in revives it)"));
        co_return std::nullopt;
    }
    co_return DevicePairing{*id, *secret, *owner};
}

QCoro::Task<Expected<void, QString>> PairingCredentialStore::save(DevicePairing pairing)
{
    // The id goes first, so a new secret is never read beside the old id.
    const PreferenceWriteResult unlinked = co_await _preferences.remove(kIdKey);
    if (!unlinked.ok())
        co_return *unlinked.error;
    const SecureStoreAnswer stored = co_await _secrets.write(SecureItems::kPairingSecret, pairing.pairingSecret.toUtf8());
    // Stopping here leaves no id, so `load` answers none and does not offer a half-replaced
    // pairing.
    if (stored.status != SecureStoreStatus::done)
        co_return QStringLiteral("the pairing secret was not stored: ") + describe(stored);
    // Written only once the new secret is held, since the id makes the pairing visible to `load`.
    const PreferenceWriteResult id = co_await _preferences.setString(kIdKey, pairing.pairingId);
    if (!id.ok())
        co_return *id.error;
    const PreferenceWriteResult account = co_await _preferences.setString(kAccountKey, pairing.account);
    if (!account.ok())
        co_return *account.error;
    AppLog::i(kTag, QStringLiteral("this device is now paired with the host — it will re-enter as HOST with no internet on either side"));
    co_return Expected<void, QString>();
}

QCoro::Task<void> PairingCredentialStore::clear()
{
    // Once the id is gone the pairing no longer loads, even if removing the secret fails below.
    co_await _preferences.remove(kIdKey);
    const SecureStoreAnswer removed = co_await _secrets.remove(SecureItems::kPairingSecret);
    if (removed.status != SecureStoreStatus::done)
        AppLog::w(kTag, QStringLiteral("the pairing secret could not be removed"), describe(removed));
    co_await _preferences.remove(kAccountKey);
    co_await _preferences.remove(kLegacySecretKey);
}
