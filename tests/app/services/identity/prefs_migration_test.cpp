/*
 * Checks how stored preferences move from `tarvelle_` keys to their `quorbel_` names. The tests
 * fill an in-memory store with old values, run a migration coroutine to its end through
 * TestSupport::run, and then read the same store to see which key is left and with what value. A
 * key the migration does not know has to end in an ArgumentError.
 */
#include "services/identity/prefs_migration.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/argument_error.h"

#include <gtest/gtest.h>

namespace {

TEST(PrefsMigration, LegacyCases)
{
    struct Case {
        const char* name;
        std::optional<PreferenceValue> legacy;
        std::optional<PreferenceValue> current;
        std::optional<PreferenceValue> expected;
    };
    // A current value wins over a legacy one: with 2 under the old key and 3 under the new one, 3
    // stays. The types are part of the expectation, so 12.0 has to arrive as a real and not as an
    // integer.
    const Case cases[] = {
        {"legacy_only_moves_with_its_type", qint64(2), std::nullopt, qint64(2)},
        {"both_keep_current", qint64(2), qint64(3), qint64(3)},
        {"neither_changes_nothing", std::nullopt, std::nullopt, std::nullopt},
        {"real_stays_real", 12.0, std::nullopt, 12.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore store;
        // An unset optional leaves its key absent, which is not the same as storing an empty
        // value.
        if (c.legacy)
            store.seed(QStringLiteral("tarvelle_mix_quality"), *c.legacy);
        if (c.current)
            store.seed(QStringLiteral("quorbel_mix_quality"), *c.current);
        TestSupport::run(migrateLegacyPrefKey(store, QStringLiteral("quorbel_mix_quality")));
        // The old key has to go even in the row where its value loses to the current one.
        EXPECT_FALSE(store.contains(QStringLiteral("tarvelle_mix_quality")));
        EXPECT_EQ(store.value(QStringLiteral("quorbel_mix_quality")), c.expected);
        // With no legacy value the migration may not write at all, not even an unchanged value.
        if (!c.legacy) {
            EXPECT_TRUE(store.writtenKeys().isEmpty());
        }
    }
}

TEST(PrefsMigration, MigratedGetStringReadsTheMovedAddress)
{
    MemoryPreferenceStore store;
    store.seed(QStringLiteral("tarvelle_server_address"), QStringLiteral("10.0.0.2:6789"));
    // Only the new name is passed in, so the address can come back only if the read migrates
    // first.
    const auto address = TestSupport::run(migratedGetString(store, QStringLiteral("quorbel_server_address")));
    EXPECT_EQ(address, QStringLiteral("10.0.0.2:6789"));
}

TEST(PrefsMigration, RemoveWithLegacyClearsBothThemeKeys)
{
    MemoryPreferenceStore store;
    store.seed(QStringLiteral("tarvelle_live_theme"), QStringLiteral("disco"));
    TestSupport::run(removeWithLegacy(store));
    EXPECT_FALSE(store.contains(QStringLiteral("tarvelle_live_theme")));
    EXPECT_FALSE(store.contains(QStringLiteral("quorbel_live_theme")));
}

TEST(PrefsMigration, UnregisteredKeyIsAnArgumentError)
{
    MemoryPreferenceStore store;
    try {
        TestSupport::run(migrateLegacyPrefKey(store, QStringLiteral("quorbel_install_id")));
        // Reached only when the run ends without throwing; without it a missing error would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const ArgumentError& error) {
        EXPECT_EQ(error.name(), QStringLiteral("key"));
        EXPECT_EQ(error.value(), QStringLiteral("quorbel_install_id"));
    }
}

}  // namespace
