/*
 * Sends one undo request at a time and puts its answer on a snack bar. run() starts undo() as a
 * detached coroutine, which keeps the busy flag set from before the request until its answer and
 * tells listeners through busyChanged. Success, and a refusal without details, end in a short
 * snack; the other failures go to the engine failure report.
 */
#include "widgets/dj_controls/undo_last_edit.h"

#include "services/timeline/timeline_requests.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/undo_copy.h"
#include "widgets/dj_controls/dj_snack.h"
#include "widgets/failure/engine_failure_report.h"
#include "widgets/overlay/overlay_host.h"

#include <QWidget>

#include <QCoroTask>

UndoLastEdit::UndoLastEdit(TimelineRequests* requests, std::function<bool()> connected, QWidget* owner)
    : QObject(owner)
    , _requests(requests)
    , _connected(std::move(connected))
    , _owner(owner)
{
}

void UndoLastEdit::run()
{
    if (_busy || !_requests)
        return;
    startDetached(undo(), QStringLiteral("mix"), QStringLiteral("undo_last_edit"));
}

void UndoLastEdit::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    emit busyChanged(busy);
}

QCoro::Task<> UndoLastEdit::undo()
{
    setBusy(true);
    QPointer<UndoLastEdit> self(this);
    const EngineResult<UndoLastEditResult> undone = co_await _requests->requestUndoLastEdit();
    // Both may have gone during the await. `self` is tested first because `_owner` is itself a
    // member and can't be read once this object is destroyed.
    if (!self || !_owner)
        co_return;
    setBusy(false);
    if (undone) {
        DjSnack::replace(_owner, UndoCopy::undoneMessage(undone->partial, undone->undoneKind), DjSnack::kUndoMs);
        co_return;
    }
    EngineFailure failure = undone.error();
    if (failure.isRefusal()) {
        const EditRefusal refusal = UndoCopy::undoLastEditRefusal(failure);
        if (!refusal.hasDetails()) {
            DjSnack::replace(_owner, refusal.message(), DjSnack::kUndoMs);
            co_return;
        }
        failure = failure.withSentence(refusal.message());
    } else {
        AppLog::w(QStringLiteral("mix"), QStringLiteral("undo_last_edit failed"), failure.detail());
    }
    OverlayHost* const host = OverlayHost::of(_owner);
    if (!host)
        co_return;
    host->removeCurrentSnackBar();
    // An empty `_connected` counts as not connected.
    reportEngineFailure(*host, failure, QStringLiteral("undo that edit"), _connected && _connected(),
                        {std::chrono::milliseconds(DjSnack::kUndoMs), {}});
}
