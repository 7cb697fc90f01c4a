/*
 * Builds the load functions that two stores call to read the mix overview. Both send the same
 * request but read the reply differently: one decodes the whole overview, the other keeps just the
 * start positions of its sections. Failures come back as values, an engine failure in the first
 * case and a log sentence in the second.
 */
#include "services/mix/mix_overview_loader.h"

#include "models/mix/mix_overview.h"
#include "models/mix/mix_survey_block.h"
#include "services/engine_link/engine_result_of.h"
#include "services/mix/mix_overview_request.h"
#include "utils/exception_text.h"
#include "utils/json_object_reader.h"

#include <QCoroTask>
#include <simdjson.h>

namespace {

// The request is taken by value, so the coroutine owns its copy while suspended, even if the load
// that started it is destroyed.
QCoro::Task<EngineResult<MixOverview>> loadMixOverview(EngineRequest request)
{
    EngineResult<EngineFrame> reply = co_await successOf(sendGetMixOverview(request));
    if (!reply)
        co_return reply.error();
    std::optional<MixOverview> overview = MixOverview::fromReply(reply->object());
    if (!overview)
        co_return EngineFailure::malformed(QStringLiteral("compsegs"));
    co_return std::move(*overview);
}

QCoro::Task<Expected<QList<double>, QString>> loadBlockStarts(EngineRequest request)
{
    // Declared outside the `try` so that the frame outlives it; the array read below still refers
    // to the frame's JSON.
    std::optional<EngineFrame> reply;
    try {
        reply.emplace(co_await sendGetMixOverview(request));
    } catch (...) {
        co_return QStringLiteral("mix overview read failed: ") + exceptionText(std::current_exception());
    }
    const std::optional<QString> status = reply->text("status");
    if (status != QStringLiteral("success") && status != QStringLiteral("completed")) {
        co_return reply->text("message").value_or(QStringLiteral("mix overview read answered ")
                                                  + reply->memberShown("status")
                                                  + QStringLiteral(" with no message"));
    }
    const std::optional<simdjson::dom::array> compsegs = reply->reader().optionalArray("compsegs");
    if (!compsegs)
        co_return QStringLiteral("mix overview read carried no compsegs list");
    QList<double> starts;
    for (simdjson::dom::element compseg : *compsegs) {
        // One section that does not read fails the whole load, and the starts gathered so far are
        // discarded.
        const Expected<MixSurveyBlock, QString> block = MixSurveyBlock::fromJson(compseg);
        if (!block)
            co_return block.error();
        // A section without a start is skipped, so the list can be shorter than `compsegs`: three
        // sections with the middle one lacking a start give two entries, and positions in the two
        // lists do not match.
        if (block->startDownbeat)
            starts.append(*block->startDownbeat);
    }
    co_return starts;
}

}  // namespace

MixOverviewStore::Load mixOverviewLoader(EngineRequest request)
{
    if (!request)
        return {};
    // The closure keeps the request, so the store can run the load repeatedly; each run sends a
    // new request.
    return [request = std::move(request)] { return loadMixOverview(request); };
}

MixSurveyStore::Load mixSurveyLoader(EngineRequest request)
{
    if (!request)
        return {};
    return [request = std::move(request)] { return loadBlockStarts(request); };
}
