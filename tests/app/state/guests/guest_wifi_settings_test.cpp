/*
 * Runs the guest Wi-Fi settings against an in-memory preference store and a fake secret store, and
 * checks which of the two ends up holding the password. The network name goes to the preferences
 * and the password to the secret store. An old password preference is used only when the secret
 * store can be read and holds none, so a failing store is not the same as an empty one. The
 * captured log is searched for failure lines and, in the move test, for the password itself.
 */
#include "platform/secure_store.h"
#include "state/guests/guest_wifi_settings.h"
#include "support/app_log_capture.h"
#include "support/fake_secure_store.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

class GuestWifiSettingsTest : public ::testing::Test {
protected:
    [[nodiscard]] GuestWifiSettings::Details read() { return TestSupport::run(settings.read()); }

    AppLogCapture log;
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    // Takes pointers to both stores, so it is declared after them and destroyed before them.
    GuestWifiSettings settings{&preferences, &secrets};
};

TEST_F(GuestWifiSettingsTest, APasswordLeftInThePreferencesMovesIntoTheSecretStore)
{
    preferences.seed(GuestWifiSettings::kSsidKey, QStringLiteral("  Cafe "));
    preferences.seed(GuestWifiSettings::kLegacyPasswordKey, QStringLiteral("pass word"));

    const GuestWifiSettings::Details details = read();

    EXPECT_EQ(details.ssid, QStringLiteral("Cafe"));
    EXPECT_EQ(details.password, QStringLiteral("pass word"));
    EXPECT_EQ(secrets.secretOf(SecureItems::kGuestWifiPassword), QByteArray("pass word"));
    EXPECT_FALSE(preferences.contains(GuestWifiSettings::kLegacyPasswordKey));
    EXPECT_FALSE(log.contains(QStringLiteral("pass word")));
}

TEST_F(GuestWifiSettingsTest, TheSecretStoresPasswordWinsOverTheOldPreference)
{
    secrets.items.insert(FakeSecureStore::key(SecureItems::kGuestWifiPassword), "from-the-keyring");
    preferences.seed(GuestWifiSettings::kLegacyPasswordKey, QStringLiteral("old"));

    EXPECT_EQ(read().password, QStringLiteral("from-the-keyring"));
    EXPECT_TRUE(preferences.contains(GuestWifiSettings::kLegacyPasswordKey)) << "read only when the store holds none";
}

TEST_F(GuestWifiSettingsTest, ALockedOrMissingSecretStoreLeavesThePasswordEmptyAndNeverUsesThePreferences)
{
    for (const SecureStoreStatus status : {SecureStoreStatus::locked, SecureStoreStatus::unavailable}) {
        SCOPED_TRACE(int(status));
        secrets.failWith = status;
        // The old password is there to be picked up, so an empty result shows that the failure did
        // not fall back to it.
        preferences.seed(GuestWifiSettings::kLegacyPasswordKey, QStringLiteral("old"));

        EXPECT_EQ(read().password, QString());
        TestSupport::run(settings.save(QStringLiteral("Cafe"), QStringLiteral("new-secret")));

        EXPECT_TRUE(log.contains(QStringLiteral("could not read the guest Wi-Fi password")));
        EXPECT_TRUE(log.contains(QStringLiteral("could not save the guest Wi-Fi password")));
        EXPECT_EQ(preferences.values().value(GuestWifiSettings::kLegacyPasswordKey), PreferenceValue(QStringLiteral("old")));
        // Looks at every value, not one key, so the new password would be found wherever it was
        // written.
        for (const PreferenceValue& value : preferences.values())
            EXPECT_NE(value, PreferenceValue(QStringLiteral("new-secret")));
    }
}

TEST_F(GuestWifiSettingsTest, SavingKeepsTheTrimmedNameAndTheUntrimmedPasswordApart)
{
    TestSupport::run(settings.save(QStringLiteral(" Cafe "), QStringLiteral(" pw ")));

    EXPECT_EQ(preferences.getString(GuestWifiSettings::kSsidKey), QStringLiteral("Cafe"));
    EXPECT_EQ(secrets.secretOf(SecureItems::kGuestWifiPassword), QByteArray(" pw "));
    // The list of written keys also rules out a password that was written to the preferences and
    // then removed.
    EXPECT_EQ(preferences.writtenKeys(), QStringList{GuestWifiSettings::kSsidKey});

    // An empty password removes the stored secret: the result is no item at all, not an empty one.
    TestSupport::run(settings.save(QStringLiteral("Cafe"), QString()));
    EXPECT_EQ(secrets.secretOf(SecureItems::kGuestWifiPassword), std::nullopt) << "an open network keeps no password";
}

}  // namespace
