#pragma once

#include "services/pairing/device_pairing.h"
#include "utils/expected.h"

#include <QCoroTask>

#include <optional>

class PreferenceStore;
class SecureStore;

// Keeps this device's pairing: the id and account in the preferences, the
// secret in the secret store, never in the preferences. A pairing counts
// only while all three are there. Older installations kept the secret in
// the preferences; the first load moves it to the secret store.
class PairingCredentialStore {
public:
    static inline const QString kIdKey = QStringLiteral("quorbel_pairing_id");
    static inline const QString kAccountKey = QStringLiteral("quorbel_pairing_account");
    static inline const QString kLegacySecretKey = QStringLiteral("quorbel_pairing_secret");

    PairingCredentialStore(PreferenceStore& preferences, SecureStore& secrets);

    // The pairing made for `account`; none when there is none, when it was
    // made for another account (kept for when that account signs back in),
    // or when the secret store cannot be read.
    QCoro::Task<std::optional<DevicePairing>> load(QString account);
    // Replaces the stored pairing; the error's text when a part was not stored.
    QCoro::Task<Expected<void, QString>> save(DevicePairing pairing);
    // Forgets the pairing, its secret and any secret an older installation left in the preferences.
    QCoro::Task<void> clear();

private:
    QCoro::Task<std::optional<QString>> readSecret();

    PreferenceStore& _preferences;
    SecureStore& _secrets;
};
