#include "widgets/mix_banners/worker_restart.h"

#include "utils/app_log.h"
#include "utils/detached_task.h"

#include <QPointer>
#include <QCoroTask>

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
    const EngineResult<void> done = co_await _request();
    if (!done.ok() && done.error().isRefusal()) {
        AppLog::w(QStringLiteral("worker"), QStringLiteral("start_worker refused"), done.error().details());
        result = QStringLiteral("Couldn't restart mixing.");
    } else if (!done.ok()) {
        result = QStringLiteral("No reply to the restart yet.");
    }
    if (!self)
        co_return;
    _restarting = false;
    _note = result;
    emit changed();
}
