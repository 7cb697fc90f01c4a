/*
 * Builds a diagnostics archive on a press and tells the user where it was saved or that it failed.
 * The press starts one coroutine, which marks the row busy, gathers the log sources and awaits the
 * bundle service. An optional path carries the outcome out of the try block: set means saved,
 * empty means failed.
 */
#include "widgets/support/save_diagnostics_row.h"

#include "generated/product_copy.h"
#include "platform/standard_directories.h"
#include "services/diagnostics/diagnostic_bundle_exception.h"
#include "services/diagnostics/host_log_sources.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include <QCoroTask>

namespace {

const QString kFailed = QStringLiteral("Couldn't save the diagnostics file. Try again.");
constexpr qint64 kSavedDurationMs = 8000;

}  // namespace

SaveDiagnosticsRow::SaveDiagnosticsRow(SupportServices& services, QWidget* parent)
    : SupportRow(services, {ThemeIcon::bugReport, QStringLiteral("Save diagnostics"), QStringLiteral("Saving…"), kButtonKey,
                            QStringLiteral("Saves a file you can attach to a bug report.")},
                 parent)
{
    refresh();
}

void SaveDiagnosticsRow::press()
{
    startWork(save(), QStringLiteral("save diagnostics"));
}

QCoro::Task<> SaveDiagnosticsRow::save()
{
    QPointer<SaveDiagnosticsRow> self(this);
    const QPointer<OverlayHost> messenger = beginWork();
    SupportServices* support = &services();
    std::optional<QString> path;
    QString details;
    try {
        const QList<LogSource> sources = support->hostLogSources();
        StandardDirectories* directories = &support->directories();
        // The callback holds the directories pointer and not the row, so it doesn't depend on the
        // row surviving the build. documents() is evaluated even when a downloads folder exists,
        // since value_or() takes its fallback as a ready argument.
        const DiagnosticBundleService service = support->bundleService(
            [directories] { return directories->downloads().value_or(directories->documents()); });
        path = (co_await service.build(sources)).path;
    } catch (const DiagnosticBundleException& failure) {
        details = failure.message();
    } catch (const std::exception& failure) {
        details = QString::fromUtf8(failure.what());
    }
    // The order matters: endWork() is a member call, so it may run only once the row is known to
    // exist.
    if (!self || !endWork(messenger))
        co_return;
    if (!path) {
        showFailureSnackBar(*messenger, details, kFailed, {.key = kFailedKey}, support->clipboard());
        co_return;
    }
    SnackBar saved;
    saved.message = ProductCopy::settingsSessionDiagnosticsSaved(*path);
    saved.durationMs = kSavedDurationMs;
    messenger->showSnackBar(std::move(saved));
}
