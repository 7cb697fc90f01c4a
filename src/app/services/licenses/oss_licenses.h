#pragma once

#include <QCoroFwd>
#include <QString>
#include <QStringList>

#include <functional>

// The application's open-source notices: a text asset in the application's
// resources, checked before the licence page may show it and registered
// with the licence registry once per process.
namespace OssLicenses {
inline const QString kAssetPath = QStringLiteral(":/assets/licenses/desktop-notices.txt");
inline const QString kIncompleteNotices = QStringLiteral("Incomplete desktop notices");
inline const QString kUnauditedNotices = QStringLiteral("Desktop attribution is missing audited components");

// Reads the notices asset whole; throws `AssetLoadError` when it cannot.
using LoadNotices = std::function<QString()>;

// The bundled asset.
[[nodiscard]] QString loadBundledNotices();

// The packages a notices text attributes, with the engine's six components
// the application neither ships nor links, sorted by code units. Throws a
// `FormatError` when a heading is missing, no package line is found, or the
// text is marked "UNAUDITED".
[[nodiscard]] QStringList desktopNoticePackages(const QString& text);

// Checks the notices and, the first time they pass, registers them with the
// licence registry; fails with the check's or the loader's error, and then
// registers nothing.
QCoro::Task<void> prepareOssLicenses(LoadNotices load = loadBundledNotices);
}  // namespace OssLicenses
