/*
 * Moves preferences from legacy keys to current ones, one key at a time and on demand.
 * migratedGetString() and removeWithLegacy() both run the move first and then touch the current
 * key alone. Once a legacy key is gone, repeating its move writes nothing.
 */
#include "services/identity/prefs_migration.h"

#include "platform/preference_store.h"
#include "platform/preference_write_error.h"
#include "utils/argument_error.h"

#include <array>
#include <utility>
#include <QCoroTask>

namespace {

// Each pair holds the current key first and the legacy key second.
constexpr std::array<std::pair<const char*, const char*>, 4> kLegacyKeys{{
    {"quorbel_server_address", "tarvelle_server_address"},
    {"quorbel_mix_quality", "tarvelle_mix_quality"},
    {"quorbel_live_theme", "tarvelle_live_theme"},
    {"quorbel_first_run_complete", "tarvelle_first_run_complete"},
}};

const QString kLiveThemeKey = QStringLiteral("quorbel_live_theme");

}  // namespace

std::optional<QString> PrefsMigration::legacyKeyFor(const QString& key)
{
    for (const auto& [current, legacy] : kLegacyKeys) {
        if (key == QLatin1String(current))
            return QString::fromLatin1(legacy);
    }
    return std::nullopt;
}

QCoro::Task<> migrateLegacyPrefKey(PreferenceStore& store, QString key)
{
    const std::optional<QString> legacyKey = PrefsMigration::legacyKeyFor(key);
    if (!legacyKey)
        throw ArgumentError(QStringLiteral("key"), key, QStringLiteral("no legacy preference key is registered for it"));
    const std::optional<PreferenceValue> legacyValue = store.value(*legacyKey);
    if (!legacyValue)
        co_return;
    // Every type the store can hold is migratable, so only a failed write stops the move.
    if (!store.contains(key))
        co_await writePreferenceOrThrow(store, key, *legacyValue);
    // Removal comes after the copy, so a failed copy leaves the legacy value in place for another
    // try. When both keys hold a value, the current one wins and the legacy one is dropped.
    co_await writePreferenceOrThrow(store, *legacyKey, std::nullopt);
}

QCoro::Task<std::optional<QString>> migratedGetString(PreferenceStore& store, QString key)
{
    co_await migrateLegacyPrefKey(store, key);
    co_return store.getString(key);
}

QCoro::Task<> removeWithLegacy(PreferenceStore& store)
{
    // Clearing the current key alone would let a later migration bring the old theme back from the
    // legacy key.
    co_await migrateLegacyPrefKey(store, kLiveThemeKey);
    co_await writePreferenceOrThrow(store, kLiveThemeKey, std::nullopt);
}
