#include "widgets/dj_controls/undo_last_edit.h"

#include "services/timeline/timeline_requests.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "utils/undo_copy.h"
#include "widgets/dj_controls/dj_snack.h"

#include <QWidget>

#include <exception>
#include <optional>
#include <QCoroTask>
#include <simdjson.h>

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
    std::optional<EngineFrame> reply;
    std::exception_ptr error;
    try {
        reply = co_await _requests->requestUndoLastEdit();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || !_owner)
        co_return;
    if (error) {
        AppLog::w(QStringLiteral("mix"), QStringLiteral("undo_last_edit failed"), exceptionText(error));
        setBusy(false);
        const bool connected = _connected && _connected();
        DjSnack::replace(_owner, FailureCopy::userMessageFor(error, QStringLiteral("undo that edit"), connected),
                         DjSnack::kUndoMs);
        co_return;
    }
    setBusy(false);
    DjSnack::replace(_owner, UndoCopy::undoLastEditMessage(jsonElementOf(reply->object())), DjSnack::kUndoMs);
}
