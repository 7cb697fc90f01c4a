#pragma once

#include "services/diagnostics/diagnostic_bundle_result.h"
#include "services/diagnostics/log_source.h"

#include <QCoroFwd>
#include <QList>
#include <QString>

#include <functional>

// Builds a diagnostics archive: the application's own logs (the engine
// event log and the session logs in the application-support folder), then
// the extra sources given, into one ZIP of stored entries with
// "MANIFEST.txt" first. The assembly runs on a worker thread, so the
// interface never waits for the files.
//
// The archive is refused when neither of the application's own log folders
// holds a file: one of the two is enough to say something about a problem.
class DiagnosticBundleService final {
public:
    using DirectoryFactory = std::function<QString()>;
    using Now = std::function<qint64()>;  // milliseconds since the epoch

    static inline const QString kAppLabel = QStringLiteral("app");
    static inline const QString kAppLogLabel = QStringLiteral("app_log");

    // Each empty setting takes its default: the platform's application-support
    // folder, a folder of this user's own in the application's cache (made
    // when missing), the system clock, and the worker thread.
    struct Settings {
        DirectoryFactory appSupportDirectoryFactory;
        DirectoryFactory outputDirectoryFactory;
        Now now;
        bool runInIsolate = true;
    };

    DiagnosticBundleService();
    explicit DiagnosticBundleService(Settings settings);

    // Raises `DiagnosticBundleException` for a refused archive and
    // `FileSystemError` when a file cannot be read or written.
    QCoro::Task<DiagnosticBundleResult> build(QList<LogSource> extraSources = {}) const;

    // "quorbel-diagnostics-" + the time in epoch milliseconds + ".zip".
    [[nodiscard]] static QString archiveNameFor(qint64 epochMs);
    // The private folder under `cacheFolder` where archives to hand to the
    // engine are written: made when missing, this user's only.
    [[nodiscard]] static QString privateOutputFolder(const QString& cacheFolder);

private:
    Settings _settings;
};
