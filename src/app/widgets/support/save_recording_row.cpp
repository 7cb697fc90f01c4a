#include "widgets/support/save_recording_row.h"

#include "generated/product_copy.h"
#include "services/engine_link/engine_frame.h"
#include "services/support/reply_failure_of.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"

namespace {

const QString kFailed = QStringLiteral("Couldn't save the recording. Try again.");
constexpr qint64 kSavedDurationMs = 6000;

}  // namespace

SaveRecordingRow::SaveRecordingRow(SupportServices& services, QWidget* parent)
    : SupportRow(services, {ThemeIcon::recordDot, QStringLiteral("Save recording"), QStringLiteral("Saving…"), QString(),
                            ProductCopy::settingsSessionRecordingCaption()},
                 parent)
{
    refresh();
}

void SaveRecordingRow::press()
{
    startWork(save(), QStringLiteral("save recording"));
}

QCoro::Task<> SaveRecordingRow::save()
{
    QPointer<SaveRecordingRow> self(this);
    setBusy(true);
    QPointer<OverlayHost> messenger = OverlayHost::of(this);
    SupportServices* support = &services();
    std::optional<EngineFrame> reply;
    QString error;
    try {
        reply.emplace(co_await support->requests().requestSaveRecording());
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    if (!self)
        co_return;
    setBusy(false);
    if (!messenger)
        co_return;
    const FailureSnackBarOptions failed{kSavedDurationMs, kFailedKey};
    if (!reply) {
        showFailureSnackBar(*messenger, error, kFailed, failed, support->clipboard());
    } else if (reply->text("status") == QStringLiteral("success")) {
        const std::optional<QString> path = reply->nonEmptyText("path");
        SnackBar saved;
        saved.message = path ? ProductCopy::settingsSessionRecordingSaved(*path) : QStringLiteral("Recording saved.");
        saved.durationMs = kSavedDurationMs;
        messenger->showSnackBar(std::move(saved));
    } else {
        showFailureSnackBar(*messenger, replyFailureOf(*reply).details(), kFailed, failed, support->clipboard());
    }
}
