#pragma once

#include <QCoroFwd>
#include <QString>

class PreferenceStore;
class SecureStore;

// The guest Wi-Fi the host shows on its Wi-Fi code: the network name in the
// preferences, the password only in the secret store. A password that an
// older version left in the preferences is moved into the secret store and
// removed from the preferences once it is stored there. A secret store that
// is locked or missing leaves the password empty (logged, never prompted
// for); the password never goes to the preferences or the log.
class GuestWifiSettings final {
public:
    static inline const QString kSsidKey = QStringLiteral("quorbel_guest_wifi_ssid");
    static inline const QString kLegacyPasswordKey = QStringLiteral("quorbel_guest_wifi_password");

    struct Details {
        QString ssid;
        QString password;
    };

    // Either may be null: no preferences keep no name, no secret store no password.
    GuestWifiSettings(PreferenceStore* preferences, SecureStore* secrets);

    QCoro::Task<Details> read();
    // The trimmed name to the preferences, the untrimmed password to the
    // secret store (an empty one removes it). Failures are logged.
    QCoro::Task<void> save(QString ssid, QString password);

private:
    // Static, so that a read outlives the settings object that started it.
    static QCoro::Task<QString> readPassword(PreferenceStore* preferences, SecureStore* secrets);
    static QCoro::Task<QString> moveLegacyPassword(PreferenceStore* preferences, SecureStore* secrets);

    PreferenceStore* _preferences;
    SecureStore* _secrets;
};
