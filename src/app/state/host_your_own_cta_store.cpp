/*
 * Keeps the dismissed archive keys as one string list in the preferences, where a missing list
 * counts as empty.
 */
#include "state/host_your_own_cta_store.h"

#include "platform/preference_store.h"
#include "utils/app_log.h"

#include <QCoroTask>

namespace HostYourOwnCtaStore {

bool isDismissed(const PreferenceStore& preferences, const QString& archiveKey)
{
    if (archiveKey.isEmpty())
        return false;
    return preferences.getStringList(kDismissedKey).value_or(QStringList()).contains(archiveKey);
}

QCoro::Task<void> markDismissed(PreferenceStore& preferences, QString archiveKey)
{
    if (archiveKey.isEmpty())
        co_return;
    // Setting the list replaces it whole, so the stored keys are read first and written back with
    // the new one at the end.
    QStringList dismissed = preferences.getStringList(kDismissedKey).value_or(QStringList());
    if (dismissed.contains(archiveKey))
        co_return;
    dismissed.append(archiveKey);
    QCoro::Task<PreferenceWriteResult> writing = preferences.setStringList(kDismissedKey, dismissed);
    const PreferenceWriteResult written = co_await writing;
    // A failed write is only logged; the caller gets no sign of it.
    if (!written.ok())
        AppLog::w(QStringLiteral("waiting-room"), QStringLiteral("could not remember the dismissed invitation"),
                  written.error.value_or(QString()));
}

}  // namespace HostYourOwnCtaStore
