/*
 * Describes the archive to build, has it assembled on a pool thread or directly, and answers with
 * its path. The constructor fills in missing factories, so build can call them without checking.
 * Whichever way the assembly runs, its error comes back as a value and is thrown again from the
 * coroutine.
 */
#include "services/diagnostics/diagnostic_bundle_service.h"

#include "platform/background_pool.h"
#include "platform/clock.h"
#include "platform/private_files.h"
#include "platform/standard_directories.h"
#include "services/diagnostics/diagnostic_bundle_assembly.h"
#include "services/diagnostics/diagnostic_bundle_request.h"
#include "utils/utc_timestamp.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

// What the worker hands back: the archive's path or the error it raised, kept
// with its own type so the caller sees exactly what the assembly threw.
struct AssemblyOutcome {
    QString path;
    std::exception_ptr error;
};

// Lets no exception out, so build handles the pool and the direct call alike. The path is empty
// whenever the error is set.
AssemblyOutcome assembleCatching(const DiagnosticBundleRequest& request)
{
    try {
        return {assembleDiagnosticBundle(request), nullptr};
    } catch (...) {
        return {QString(), std::current_exception()};
    }
}

}  // namespace

DiagnosticBundleService::DiagnosticBundleService()
    : DiagnosticBundleService(Settings{})
{
}

DiagnosticBundleService::DiagnosticBundleService(Settings settings)
    : _settings(std::move(settings))
{
    // Defaults are stored as functions and run only in build, so constructing a service creates no
    // folder.
    if (!_settings.appSupportDirectoryFactory)
        _settings.appSupportDirectoryFactory = [] { return StandardDirectories::system().appSupport(); };
    if (!_settings.outputDirectoryFactory)
        _settings.outputDirectoryFactory = [] { return privateOutputFolder(StandardDirectories::system().cache()); };
    if (!_settings.now)
        _settings.now = [] { return Clock::system().wallMs(); };
}

QString DiagnosticBundleService::archiveNameFor(qint64 epochMs)
{
    return QStringLiteral("quorbel-diagnostics-%1.zip").arg(epochMs);
}

QString DiagnosticBundleService::privateOutputFolder(const QString& cacheFolder)
{
    const QString folder = cacheFolder + QStringLiteral("/diagnostics");
    PrivateFiles::ensureFolder(folder);
    return folder;
}

QCoro::Task<DiagnosticBundleResult> DiagnosticBundleService::build(QList<LogSource> extraSources) const
{
    const Settings settings = _settings;  // this service may go while the worker runs
    const QString appSupport = settings.appSupportDirectoryFactory();
    DiagnosticBundleRequest request;
    // Neither folder is required on its own: a missing one becomes a "MISSING" line in the
    // manifest, and the label list below refuses only when both give no file.
    request.sources = {
        LogSource{kAppLabel, appSupport + QStringLiteral("/engine_event_log"), false, std::nullopt},
        LogSource{kAppLogLabel, appSupport + QStringLiteral("/app_log"), false, std::nullopt},
    };
    request.sources += extraSources;
    request.anyFileFrom = {kAppLabel, kAppLogLabel};
    request.outputDirectory = settings.outputDirectoryFactory();
    // The clock is read once so that the archive name and the manifest give the same moment.
    const qint64 now = settings.now();
    request.archiveName = archiveNameFor(now);
    // Milliseconds become microseconds here: 1700000000000 turns into 1700000000000000.
    request.generatedAt = UtcTimestamp::format(now * 1000);

    AssemblyOutcome outcome;
    if (settings.runInIsolate) {
        // The request is captured by value, so the worker does not depend on this coroutine's
        // frame staying alive.
        QFuture<AssemblyOutcome> assembly
            = QtConcurrent::run(BackgroundPool::instance(), [request] { return assembleCatching(request); });
        outcome = co_await assembly;
    } else {
        outcome = assembleCatching(request);
    }
    // Rethrowing the stored pointer keeps the original type, which lets a caller catch a refusal
    // apart from other errors.
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return DiagnosticBundleResult{outcome.path};
}
