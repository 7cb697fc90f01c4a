#pragma once

#include "platform/preference_store.h"

#include <QCoroFwd>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class RefreshTokenVault;

// The steps the account store queues on its preference write chain to keep
// its refresh token: in the vault, never in the preferences.
namespace AccountTokenStorage {
// A key to write, or to remove when the value is none.
using PreferenceWrite = std::pair<QString, std::optional<PreferenceValue>>;

// Writes each key in turn; after a failed write the others still run, then
// the first failure is raised.
QCoro::Task<void> writePreferences(std::shared_ptr<PreferenceStore> preferences, std::vector<PreferenceWrite> writes);
// Puts the token into the vault, drops the legacy preference and writes
// `alsoWrite`; a vault failure is logged, leaves the token in memory only and
// the legacy preference as it was.
QCoro::Task<void> storeRefreshToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                    QString token, std::vector<PreferenceWrite> alsoWrite);
// Drops the legacy preference and the vault copy (a vault failure is only
// logged), then writes `alsoWrite`.
QCoro::Task<void> removeRefreshToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                     std::vector<PreferenceWrite> alsoWrite);
// Moves a token found in the legacy preference into the vault and checks it
// reads back; the preference is removed only once the vault holds the token.
QCoro::Task<void> moveLegacyToken(std::shared_ptr<PreferenceStore> preferences, RefreshTokenVault* vault,
                                  QString token);
}  // namespace AccountTokenStorage
