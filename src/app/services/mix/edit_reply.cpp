/*
 * Sorts engine replies to edits into three outcomes: done, refused with the refusal read from the
 * reply, or failed with no usable reply. `of` and `doneOf` await a request and judge it, while
 * `doneIn` and `switchOutcomeOf` judge a reply already taken.
 */
#include "services/mix/edit_reply.h"

#include "models/mix/affordance_result.h"

#include "services/engine_link/engine_result_of.h"
#include "utils/edit_refusal_copy.h"
#include "utils/json_element_of.h"

#include <QCoroTask>
#include <simdjson.h>

// A reply without a status compares unequal to both words, so it counts as refused. "success"
// passes only under `completedOrSuccess`.
bool EditReply::isDone(const EngineFrame& reply, Done done)
{
    const std::optional<QString> status = reply.text("status");
    return status == QStringLiteral("completed") || (done == Done::completedOrSuccess && status == QStringLiteral("success"));
}

QCoro::Task<EngineResult<EngineFrame>> EditReply::of(QCoro::Task<EngineFrame> request, Done done)
{
    auto reply = co_await replyOf(std::move(request));
    if (reply.ok() && !isDone(*reply, done))
        co_return editRefusalOf(*reply);
    co_return reply;
}

QCoro::Task<EngineResult<void>> EditReply::doneOf(QCoro::Task<EngineFrame> request, Done done)
{
    auto reply = co_await of(std::move(request), done);
    if (!reply.ok())
        co_return reply.error();
    co_return {};
}

EngineResult<void> EditReply::doneIn(const EngineResult<EngineFrame>& reply, Done done)
{
    if (!reply)
        return reply.error();
    if (!isDone(*reply, done))
        return editRefusalOf(*reply);
    return {};
}

EngineFailure EditReply::editRefusalOf(const EngineFrame& reply)
{
    return EditRefusalCopy::editFailure(jsonElementOf(reply.object()));
}

// A reply that cannot be decoded is malformed, not refused. A decoded status other than `binding`
// or `suggestion` becomes a refusal built from the same reply.
EngineResult<AffordanceStatus> EditReply::switchOutcomeOf(EngineResult<EngineFrame> reply)
{
    if (!reply)
        return reply.error();
    const auto result = AffordanceResult::fromResponse(jsonElementOf(reply->object()));
    if (!result)
        return malformedReply(result.error());
    if (result->status == AffordanceStatus::binding || result->status == AffordanceStatus::suggestion)
        return result->status;
    return editRefusalOf(*reply);
}
