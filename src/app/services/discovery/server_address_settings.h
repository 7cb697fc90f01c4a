#pragma once

#include <QCoroFwd>
#include <QString>

class PreferenceStore;

// The saved engine address, a "host:port" text. Both operations first move a
// value kept under the earlier product's key name; every failure of the
// store or of that move reaches the caller.
namespace ServerAddressSettings {
inline const QString kKey = QStringLiteral("quorbel_server_address");
inline const QString kDefaultAddress = QStringLiteral("localhost:6789");

// The saved address, or "localhost:6789" when none is saved.
QCoro::Task<QString> loadSettings(PreferenceStore& store);
QCoro::Task<void> saveServerAddress(PreferenceStore& store, QString address);
}  // namespace ServerAddressSettings
