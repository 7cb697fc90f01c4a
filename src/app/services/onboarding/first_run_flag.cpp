/*
 * Stores the first-run mark after the key migration has finished, so true is the last value
 * written here; a failed write is only logged, and `preferences` must outlive the task.
 */
#include "services/onboarding/first_run_flag.h"

#include "platform/preference_store.h"
#include "services/identity/prefs_migration.h"
#include "utils/app_log.h"

#include <QCoroTask>

namespace FirstRunFlag {

QCoro::Task<void> markFirstRunComplete(PreferenceStore& preferences)
{
    QCoro::Task<void> migrating = migrateLegacyPrefKey(preferences, kKey);
    co_await migrating;
    QCoro::Task<PreferenceWriteResult> writing = preferences.setBool(kKey, true);
    const PreferenceWriteResult written = co_await writing;
    if (!written.ok())
        AppLog::w(QStringLiteral("onboarding"), QStringLiteral("could not store the first-run mark"), *written.error);
}

}  // namespace FirstRunFlag
