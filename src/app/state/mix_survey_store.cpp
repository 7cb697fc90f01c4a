/*
 * Reads the block starts through coroutines, one read at a time. Two flags fold overlapping
 * requests together, and a running count of stale marks tells a finished read whether its answer
 * is already out of date.
 */
#include "state/mix_survey_store.h"

#include "utils/app_log.h"

#include <QPointer>
#include <QCoroTask>

MixSurveyStore::MixSurveyStore(Load load, QObject* parent)
    : ChangeNotifier(parent)
    , _load(std::move(load))
{
}

QCoro::Task<> MixSurveyStore::refresh()
{
    if (_refreshInFlight) {
        _refreshQueued = true;
        co_return;
    }
    // The store may be destroyed during the await, so afterwards members are reached only through
    // this guarded pointer.
    QPointer<MixSurveyStore> self(this);
    _refreshInFlight = true;
    const qint64 staleMarksAtStart = _staleMarks;
    notifyChanged();
    const Expected<QList<double>, QString> starts = co_await readBlockStarts();
    if (!self)
        co_return;
    if (starts) {
        self->_blockStarts = starts.value();
        self->_surveyLoaded = true;
        // With 3 marks at the start and 4 now, the new list is kept but stays stale.
        self->_surveyStale = self->_staleMarks != staleMarksAtStart;
    } else {
        self->_blockStarts.clear();
        self->_surveyLoaded = false;
        self->_surveyStale = false;
        AppLog::w(QStringLiteral("mixSurvey"), QStringLiteral("whole-mix survey unavailable"), starts.error());
    }
    self->_refreshInFlight = false;
    const bool again = std::exchange(self->_refreshQueued, false);
    self->notifyChanged();
    if (again)
        co_await self->refresh();
}

QCoro::Task<Expected<QList<double>, QString>> MixSurveyStore::readBlockStarts()
{
    if (!_load)
        co_return QStringLiteral("mix overview read failed: not bound to the engine");
    // The copy in the coroutine frame keeps the callable and its captures alive if the store goes
    // during the read.
    const Load load = _load;
    co_return co_await load();
}

QCoro::Task<> MixSurveyStore::refreshIfStale()
{
    if (_refreshInFlight) {
        if (_surveyStale)
            _refreshQueued = true;
        co_return;
    }
    if (!_surveyLoaded || _surveyStale)
        co_await refresh();
}

void MixSurveyStore::markStale()
{
    ++_staleMarks;
    setAndNotify(_surveyStale, true);
}
