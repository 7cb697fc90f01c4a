/*
 * Checks how the server address is loaded from and saved to a preference store, including the move
 * from an older key to the current one. Each coroutine is run to its end against an in-memory
 * store, whose keys are then inspected.
 */
#include "services/discovery/server_address_settings.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

namespace {

const QString kLegacyKey = QStringLiteral("tarvelle_server_address");

TEST(ServerAddressSettings, LoadAnswersTheSavedTheLegacyOrTheDefaultAddress)
{
    MemoryPreferenceStore empty;
    EXPECT_EQ(TestSupport::run(ServerAddressSettings::loadSettings(empty)), QStringLiteral("localhost:6789"));

    MemoryPreferenceStore legacy;
    legacy.seed(kLegacyKey, QStringLiteral("192.168.1.20:6789"));
    EXPECT_EQ(TestSupport::run(ServerAddressSettings::loadSettings(legacy)), QStringLiteral("192.168.1.20:6789"));
    // Loading also migrates: the old key is gone and its value sits under kKey, so the next load
    // finds it there.
    EXPECT_FALSE(legacy.contains(kLegacyKey));
    EXPECT_EQ(legacy.getString(ServerAddressSettings::kKey), QStringLiteral("192.168.1.20:6789"));
}

TEST(ServerAddressSettings, SaveOverwritesAndClearsTheLegacyKey)
{
    MemoryPreferenceStore store;
    store.seed(kLegacyKey, QStringLiteral("10.0.0.2:6789"));
    TestSupport::run(ServerAddressSettings::saveServerAddress(store, QStringLiteral("[::1]:6789")));
    EXPECT_FALSE(store.contains(kLegacyKey));
    EXPECT_EQ(TestSupport::run(ServerAddressSettings::loadSettings(store)), QStringLiteral("[::1]:6789"));
}

TEST(ServerAddressSettings, AFailedWriteReachesTheCaller)
{
    MemoryPreferenceStore store;
    // The failure is set for the key that saving writes, and run() rethrows what the coroutine
    // threw.
    store.failWritesTo(ServerAddressSettings::kKey);
    EXPECT_ANY_THROW(TestSupport::run(ServerAddressSettings::saveServerAddress(store, QStringLiteral("a:1"))));
}

}  // namespace
