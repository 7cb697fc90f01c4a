#include "widgets/mix_banners/worker_restart.h"

#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/json_element_of.h"
#include "utils/reply_failure.h"

#include <QPointer>
#include <QCoroTask>
#include <simdjson.h>

WorkerRestart::WorkerRestart(Request request, QObject* parent)
    : QObject(parent)
    , _request(std::move(request))
{
}

void WorkerRestart::restart()
{
    if (_restarting || !_request)
        return;
    startDetached(run(), QStringLiteral("worker"), QStringLiteral("start_worker"));
}

QCoro::Task<> WorkerRestart::run()
{
    _restarting = true;
    _note = QStringLiteral("Restarting…");
    emit changed();
    QPointer<WorkerRestart> self(this);
    std::optional<QString> result;
    try {
        const EngineFrame reply = co_await _request();
        if (reply.text("status") != QStringLiteral("success")) {
            const ReplyFailure failure = ReplyFailure::fromReply(jsonElementOf(reply.object()));
            AppLog::w(QStringLiteral("worker"), QStringLiteral("start_worker refused"), failure.details());
            result = QStringLiteral("Couldn't restart mixing.");
        }
    } catch (...) {
        result = QStringLiteral("No reply to the restart yet.");
    }
    if (!self)
        co_return;
    _restarting = false;
    _note = result;
    emit changed();
}
