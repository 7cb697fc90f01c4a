/*
 * Has the engine save a recording and shows the outcome in a snack bar. The coroutine marks the
 * row busy, awaits the reply and leaves the busy state before it looks at the result. Success and
 * failure both end in a message, unless the row or its overlay host went away during the wait.
 */
#include "widgets/support/save_recording_row.h"

#include "generated/product_copy.h"
#include "services/support/support_services.h"
#include "widgets/failure/failure_snack_bar.h"
#include "widgets/overlay/overlay_host.h"
#include <QCoroTask>

namespace {

const QString kRecordingFailed = QStringLiteral("Couldn't save the recording. Try again.");
constexpr qint64 kRecordingSavedMs = 6000;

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
    const QPointer<OverlayHost> messenger = beginWork();
    SupportServices* support = &services();
    const EngineResult<SavedRecording> saved = co_await support->requests().requestSaveRecording();
    // Without an overlay host the row still becomes pressable again, but the outcome goes unshown.
    if (!self || !endWork(messenger))
        co_return;
    const FailureSnackBarOptions failed{.key = kFailedKey};
    if (saved.ok()) {
        const std::optional<QString>& path = saved->path;
        SnackBar done;
        // A success may come without a path, in which case the message is just "Recording saved."
        done.message = path ? ProductCopy::settingsSessionRecordingSaved(*path) : QStringLiteral("Recording saved.");
        done.durationMs = kRecordingSavedMs;
        messenger->showSnackBar(std::move(done));
    } else {
        showFailureSnackBar(*messenger, saved.error().details(), kRecordingFailed, failed, support->clipboard());
    }
}
