/*
 * Finds the host's logs from environment variables and returns them as optional sources, without
 * reading their contents. Host logs, installer markers and session files each have a budget of
 * their own, so a large group cannot crowd out another. Mostly one source stands for one file,
 * which lets a single file carry its own cap. Selection relies on the sizes seen here; the bytes
 * are read later by whoever takes the sources.
 */
#include "services/diagnostics/host_log_sources.h"

#include <QDir>
#include <QProcessEnvironment>

namespace HostLogSources {

namespace {

// The order matters: markers are offered the shared budget in this sequence, so earlier ones are
// served first.
const QStringList kInstallerMarkers = {
    QStringLiteral(".install-incomplete"), QStringLiteral(".host-unhealthy"), QStringLiteral(".host-foreign"),
    QStringLiteral(".host-starting"),      QStringLiteral(".no-audio"),       QStringLiteral(".gpu-undriven"),
    QStringLiteral("autostart-failed.txt"), QStringLiteral("install-windows.log"),
};
// Each kind names both a subfolder and the start of its files: "tap-events" selects
// "tap-events/tap-events-*.jsonl".
const QStringList kSessionKinds = {QStringLiteral("tap-events"), QStringLiteral("mashup-history")};

// A variable set to an empty string is treated like one that is not set.
std::optional<QString> setting(const QProcessEnvironment& environment, const QString& name)
{
    const QString value = environment.value(name);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// Regular files directly in `folder`, links left out, newest first.
QFileInfoList newestFiles(const QString& folder, const QStringList& nameFilters = {})
{
    return QDir(folder).entryInfoList(nameFilters, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive, QDir::Time);
}

QList<LogSource> hostLogs(const QProcessEnvironment& environment, qint64 budget)
{
    const auto folder = hostLogFolder(environment);
    // Without a folder no source is returned at all, so the manifest has no line about host logs.
    if (!folder || !QFileInfo(*folder).isDir())
        return {};
    return chooseWithinBudget(newestFiles(*folder), budget, QStringLiteral("host"));
}

QList<LogSource> installerMarkers(const QProcessEnvironment& environment)
{
    const auto root = setting(environment, QStringLiteral("QUORBEL_INSTALL_ROOT"));
    if (!root)
        return {};
    const QString label = QStringLiteral("installer/") + installRootSlug(*root);
    QList<LogSource> sources;
    qint64 used = 0;
    for (const QString& name : kInstallerMarkers) {
        const QFileInfo marker(*root + QStringLiteral("/backend/") + name);
        if (!marker.exists())
            continue;
        // With 8000000 bytes used, 388608 remain: a marker of 500000 bytes is capped to that
        // remainder, and the budget is then spent for all but empty markers. When less than the
        // minimum cap remains, a marker that does not fit is left out, though a smaller later one
        // may still fit whole.
        const qint64 remaining = kInstallerMarkerBudget - used;
        if (marker.size() <= remaining) {
            sources.append({label, marker.filePath(), false, std::nullopt});
            used += marker.size();
        } else if (remaining >= kInstallerMarkerMinimumCap) {
            sources.append({label, marker.filePath(), false, remaining});
            used = kInstallerMarkerBudget;
        }
    }
    return sources;
}

QList<LogSource> sessionFiles(const QProcessEnvironment& environment)
{
    std::optional<QString> folder = setting(environment, QStringLiteral("SESSION_DIR"));
    if (!folder) {
        if (const auto home = setting(environment, QStringLiteral("HOME")))
            folder = *home + QStringLiteral("/.local/state/quorbel/Session");
    }
    if (!folder || !QFileInfo(*folder).isDir())
        return {};
    const QString label = QStringLiteral("host_session");
    QFileInfoList files;
    QList<LogSource> kindsWithoutFiles;
    for (const QString& kind : kSessionKinds) {
        const QString kindFolder = *folder + u'/' + kind;
        const QFileInfoList matching =
            QFileInfo(kindFolder).isDir() ? newestFiles(kindFolder, {kind + QStringLiteral("-*.jsonl")}) : QFileInfoList();
        // A kind with no matching file still contributes its folder, so that a folder which does
        // not exist is recorded as missing in the manifest.
        if (matching.isEmpty())
            kindsWithoutFiles.append({label, kindFolder, false, std::nullopt});
        files += matching;
    }
    return chooseWithinBudget(files, kSessionBudget, label) + kindsWithoutFiles;
}

}  // namespace

// The first variable that is set decides, even if its folder does not exist; later ones are not
// tried as a substitute.
std::optional<QString> hostLogFolder(const QProcessEnvironment& environment)
{
    if (const auto folder = setting(environment, QStringLiteral("QUORBEL_LOG_DIR")))
        return folder;
    if (const auto state = setting(environment, QStringLiteral("XDG_STATE_HOME")))
        return *state + QStringLiteral("/quorbel/logs");
    if (const auto home = setting(environment, QStringLiteral("HOME")))
        return *home + QStringLiteral("/.local/state/quorbel/logs");
    return std::nullopt;
}

// Keeps two tallies, one for the budget and one for small files beyond it. With a budget of
// 10485760, a first file of 12 MiB is capped and uses it up. Files of 204800 bytes after it go to
// the second tally, which allows 2621440 bytes, so twelve of them are taken. The total can thus
// reach one and a quarter budgets.
QList<LogSource> chooseWithinBudget(const QFileInfoList& newestFirst, qint64 budget, const QString& label)
{
    QList<LogSource> chosen;
    qint64 counted = 0;
    qint64 smallExtras = 0;
    for (qsizetype index = 0; index < newestFirst.size(); ++index) {
        const QFileInfo& file = newestFirst[index];
        const qint64 size = file.size();
        if (index == 0) {
            const bool fits = size <= budget;
            chosen.append({label, file.filePath(), false, fits ? std::nullopt : std::optional<qint64>(budget)});
            counted = fits ? size : budget;
        } else if (counted + size <= budget) {
            // A file too large is skipped without ending the loop, so an older but smaller one can
            // still fill the space.
            chosen.append({label, file.filePath(), false, std::nullopt});
            counted += size;
        } else if (size <= kSmallExtraFileBytes && smallExtras + size <= budget / 4) {
            chosen.append({label, file.filePath(), false, std::nullopt});
            smallExtras += size;
        }
    }
    return chosen;
}

// A dash is only noted when a run of other characters starts and is written before the next kept
// one. This drops dashes at both ends: "C:\Quorbel App\" becomes "c-quorbel-app".
QString installRootSlug(const QString& root)
{
    QString slug;
    bool pendingDash = false;
    for (const QChar character : root.toLower()) {
        const bool kept = (character >= u'a' && character <= u'z') || (character >= u'0' && character <= u'9');
        if (!kept) {
            pendingDash = true;
            continue;
        }
        if (pendingDash && !slug.isEmpty())
            slug.append(u'-');
        pendingDash = false;
        slug.append(character);
    }
    return slug.isEmpty() ? QStringLiteral("root") : slug;
}

}  // namespace HostLogSources

QList<LogSource> resolveHostLogSources(const QProcessEnvironment& environment, qint64 maxTotalBytes)
{
    using namespace HostLogSources;
    // The limit passed in governs the host logs only; the other two groups use their fixed
    // budgets.
    return hostLogs(environment, maxTotalBytes) + installerMarkers(environment) + sessionFiles(environment);
}

QList<LogSource> resolveHostLogSources(qint64 maxTotalBytes)
{
    return resolveHostLogSources(QProcessEnvironment::systemEnvironment(), maxTotalBytes);
}
