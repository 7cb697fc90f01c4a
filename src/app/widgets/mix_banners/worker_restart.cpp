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

bool WorkerRestart::restart()
{
    if (_restarting || !_request)
        return false;
    startDetached(run(), QStringLiteral("worker"), QStringLiteral("start_worker"));
    return true;
}

QCoro::Task<> WorkerRestart::run()
{
    _restarting = true;
    _note = QStringLiteral("Restarting…");
    _outcome = Outcome::none;
    _failureDetails.reset();
    emit changed();
    QPointer<WorkerRestart> self(this);
    std::optional<QString> result;
    Outcome outcome = Outcome::started;
    std::optional<QString> failureDetails;
    const EngineResult<void> done = co_await _request();
    if (!done.ok() && done.error().isRefusal()) {
        AppLog::w(QStringLiteral("worker"), QStringLiteral("start_worker refused"), done.error().details());
        result = QStringLiteral("Couldn't restart mixing.");
        outcome = Outcome::refused;
    } else if (!done.ok()) {
        result = QStringLiteral("No reply to the restart yet.");
        outcome = Outcome::unanswered;
    }
    if (!done.ok())
        failureDetails = done.error().details();
    if (!self)
        co_return;
    _restarting = false;
    _note = result;
    _outcome = outcome;
    _failureDetails = failureDetails;
    emit changed();
}
