/*
 * Loads and saves one address under kKey; a save awaits the legacy key migration first and writes
 * nothing if that throws.
 */
#include "services/discovery/server_address_settings.h"

#include "platform/preference_store.h"
#include "platform/preference_write_error.h"
#include "services/identity/prefs_migration.h"
#include <QCoroTask>

namespace ServerAddressSettings {

QCoro::Task<QString> loadSettings(PreferenceStore& store)
{
    const std::optional<QString> saved = co_await migratedGetString(store, kKey);
    // The default replaces only a missing value; an empty saved text is returned as it is.
    co_return saved.value_or(kDefaultAddress);
}

QCoro::Task<> saveServerAddress(PreferenceStore& store, QString address)
{
    co_await migrateLegacyPrefKey(store, kKey);
    co_await writePreferenceOrThrow(store, kKey, PreferenceValue(std::move(address)));
}

}  // namespace ServerAddressSettings
