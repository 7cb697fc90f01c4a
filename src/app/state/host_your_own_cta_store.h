#pragma once

#include <QCoroFwd>
#include <QString>

class PreferenceStore;

// Remembers on which exported setlists the user dismissed the "Host your
// own" invitation, by the archive's key, for good.
namespace HostYourOwnCtaStore {

inline const QString kDismissedKey = QStringLiteral("cycle28_host_your_own_dismissed");

// False for an empty key, without reading.
[[nodiscard]] bool isDismissed(const PreferenceStore& preferences, const QString& archiveKey);
// Appends the key unless it is empty or already there; writes nothing then.
QCoro::Task<void> markDismissed(PreferenceStore& preferences, QString archiveKey);

}  // namespace HostYourOwnCtaStore
