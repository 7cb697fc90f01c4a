/*
 * Checks the bundled notices and offers them to the licence registry. `prepareOssLicenses` loads
 * and checks the text up front, so a bad one throws before anything is registered. The registered
 * collector loads and checks again at each gathering, so it can throw then as well.
 */
#include "services/licenses/oss_licenses.h"

#include "services/licenses/asset_load_error.h"
#include "services/licenses/license_registry.h"
#include "utils/format_error.h"

#include <QCoroTask>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The headings the notices must hold, in the order they are checked.
const QStringList& requiredHeadings()
{
    static const QStringList headings{
        QStringLiteral("1. PYTHON RUNTIME COMPONENTS"),
        QStringLiteral("2. APPLICATION TOOLKIT AND C++ LANGUAGE COMPONENTS"),
        QStringLiteral("3. BUNDLED NATIVE COMPONENTS"),
        QStringLiteral("4. MODEL WEIGHTS"),
    };
    return headings;
}

// Engine components named by the notices but carried, with their full
// licences, by the engine itself.
const QStringList& engineComponents()
{
    static const QStringList names{
        QStringLiteral("ffmpeg"),   QStringLiteral("chromaprint / fpcalc"), QStringLiteral("uv"),
        QStringLiteral("CPython"),  QStringLiteral("Signalsmith"),          QStringLiteral("Model weights"),
    };
    return names;
}

// Shared by the whole process: a second registration would list the same notices twice.
bool& collectorRegistered()
{
    static bool registered = false;
    return registered;
}

}  // namespace

namespace OssLicenses {

QString loadBundledNotices()
{
    QFile file(kAssetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw AssetLoadError(kAssetPath);
    return QString::fromUtf8(file.readAll());
}

QStringList desktopNoticePackages(const QString& text)
{
    for (const QString& heading : requiredHeadings()) {
        if (!text.contains(heading))
            throw FormatError(kIncompleteNotices);
    }
    // "- foo 1.2 — MIT" yields "foo". The name ends at the first space, and some text must stand
    // between it and the dash.
    static const QRegularExpression packageLine(QStringLiteral("^- (\\S+) .+ \u2014 "),
                                                QRegularExpression::MultilineOption);
    QStringList names;
    for (auto match = packageLine.globalMatch(text); match.hasNext();) {
        const QString name = match.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    // Must come before the engine components are added, since after that the list could no longer
    // be empty.
    if (names.isEmpty() || text.contains(QStringLiteral("UNAUDITED")))
        throw FormatError(kUnauditedNotices);
    for (const QString& name : engineComponents()) {
        if (!names.contains(name))
            names.append(name);
    }
    // Capitals sort before small letters, so "CPython" precedes "ffmpeg".
    std::sort(names.begin(), names.end());
    return names;
}

QCoro::Task<void> prepareOssLicenses(LoadNotices load)
{
    (void)desktopNoticePackages(load());
    // A later call still checks its own text, but the loader registered first stays in use.
    if (collectorRegistered())
        co_return;
    collectorRegistered() = true;
    LicenseRegistry::addCollector([load] {
        const QString text = load();
        return QList<LicenseEntry>{LicenseEntry{desktopNoticePackages(text), text}};
    });
}

}  // namespace OssLicenses
