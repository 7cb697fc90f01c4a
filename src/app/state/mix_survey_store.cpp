#include "state/mix_survey_store.h"
#include "utils/json_object_reader.h"

#include "models/mix/mix_survey_block.h"
#include "state/mix_overview_request.h"
#include "utils/app_log.h"
#include "utils/exception_text.h"

#include <QPointer>
#include <simdjson.h>
#include <QCoroTask>

MixSurveyStore::MixSurveyStore(EngineRequest request, QObject* parent)
    : ChangeNotifier(parent)
    , _request(std::move(request))
{
}

QCoro::Task<> MixSurveyStore::refresh()
{
    if (_refreshInFlight) {
        _refreshQueued = true;
        co_return;
    }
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
    if (!_request)
        co_return QStringLiteral("mix overview read failed: not bound to the engine");
    const EngineRequest request = _request;
    std::optional<EngineFrame> reply;
    try {
        reply.emplace(co_await sendGetMixOverview(request));
    } catch (...) {
        co_return QStringLiteral("mix overview read failed: ") + exceptionText(std::current_exception());
    }
    const std::optional<QString> status = reply->text("status");
    if (status != QStringLiteral("success") && status != QStringLiteral("completed")) {
        co_return reply->text("message").value_or(QStringLiteral("mix overview read answered ")
                                                  + reply->memberText("status").value_or(QStringLiteral("null"))
                                                  + QStringLiteral(" with no message"));
    }
    const std::optional<simdjson::dom::array> compsegs = reply->reader().optionalArray("compsegs");
    if (!compsegs)
        co_return QStringLiteral("mix overview read carried no compsegs list");
    QList<double> starts;
    for (simdjson::dom::element compseg : *compsegs) {
        const Expected<MixSurveyBlock, QString> block = MixSurveyBlock::fromJson(compseg);
        if (!block)
            co_return block.error();
        if (block->startDownbeat)
            starts.append(*block->startDownbeat);
    }
    co_return starts;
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
