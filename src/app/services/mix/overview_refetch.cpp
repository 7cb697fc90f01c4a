/*
 * Runs overview reloads one after another: `poke` starts `run`, and `run` pokes again at its end
 * if more requests came in meanwhile.
 */
#include "services/mix/overview_refetch.h"

#include "state/mix_overview_store.h"
#include "utils/detached_task.h"
#include <QCoroTask>

OverviewRefetch::OverviewRefetch(QObject* parent)
    : QObject(parent)
{
}

void OverviewRefetch::poke()
{
    if (!_store || !_store->isBound())
        return;
    if (_running) {
        _queued = true;
        return;
    }
    // Set before the start, because a QCoro task runs at once up to its first suspension and may
    // even finish there.
    _running = true;
    startDetached(run(_store), QStringLiteral("ws"), QStringLiteral("the mix overview refetch"));
}

QCoro::Task<> OverviewRefetch::run(QPointer<MixOverviewStore> store)
{
    QPointer<OverviewRefetch> self(this);
    try {
        QCoro::Task<EngineResult<void>> request = store->requestMixOverview();
        co_await std::move(request);
    } catch (...) {
        // A failed reload shows in the store; the next push asks again.
    }
    if (!self)
        co_return;
    // Must be cleared before the poke, which would otherwise only queue again. Four pokes during
    // one reload lead to a single further one.
    _running = false;
    if (std::exchange(_queued, false))
        poke();
}
