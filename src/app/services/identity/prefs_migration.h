#pragma once

#include <QCoroFwd>
#include <QString>

#include <optional>

class PreferenceStore;

// Preferences that once lived under the earlier product's key names.
namespace PrefsMigration {
// The legacy key of a registered current key; none for any other key.
[[nodiscard]] std::optional<QString> legacyKeyFor(const QString& key);
}  // namespace PrefsMigration

// Copies the legacy value into `key` when `key` is absent, then removes the legacy key.
// Raises `ArgumentError` for an unregistered key and `PreferenceWriteError`
// for a failed write.
QCoro::Task<void> migrateLegacyPrefKey(PreferenceStore& store, QString key);
QCoro::Task<std::optional<QString>> migratedGetString(PreferenceStore& store, QString key);
// Clears the live theme under its current and its legacy key.
QCoro::Task<void> removeWithLegacy(PreferenceStore& store);
