/*
 * Turns edit gestures into typed results. Each awaited call goes through one helper, which answers
 * "not connected" without a sender and otherwise turns the link's outcome into a result. A link
 * failure is passed on first, and only a real reply is then judged done or refused. After the wait
 * the methods use just the reply, not the object's members.
 */
#include "services/mix/roll_edits.h"

#include "services/engine_link/engine_result_of.h"
#include "services/mix/edit_reply.h"
#include "services/mix/roll_edit_sender.h"
#include "utils/json_element_of.h"

#include <QCoroTask>
#include <simdjson.h>

namespace {

QCoro::Task<EngineResult<EngineFrame>> rollReplyOf(RollEditSender* sender, RollEditRequest request)
{
    if (!sender)
        co_return EngineFailure::notConnected();
    co_return co_await replyOf(sender->request(std::move(request)));
}

}  // namespace

QCoro::Task<EngineResult<void>> RollEdits::editVocal(RollEditRequest request)
{
    const EngineResult<EngineFrame> reply = co_await rollReplyOf(_sender, std::move(request));
    if (!reply)
        co_return reply.error();
    // A reply that arrived can still be a refusal, so the status is checked after the link error.
    if (!EditReply::isDone(*reply, EditReply::Done::completedOrSuccess))
        co_return EditReply::editRefusalOf(*reply);
    co_return {};
}

QCoro::Task<EngineResult<VocalAdvance>> RollEdits::advance(RollEditRequest request)
{
    const EngineResult<EngineFrame> reply = co_await rollReplyOf(_sender, std::move(request));
    if (!reply)
        co_return reply.error();
    if (!EditReply::isDone(*reply, EditReply::Done::completed))
        co_return EditReply::editRefusalOf(*reply);
    // Finding no other vocal counts as success: a "completed" reply with `no_alternative` true
    // gives `noAlternative`, not an error.
    co_return reply->isTrue("no_alternative") ? VocalAdvance::noAlternative : VocalAdvance::advanced;
}

QCoro::Task<EngineResult<UndoLastEditResult>> RollEdits::undoLastEdit()
{
    const EngineResult<EngineFrame> reply = co_await rollReplyOf(_sender, RollEditRequests::undoLastEdit());
    if (!reply)
        co_return reply.error();
    if (!EditReply::isDone(*reply, EditReply::Done::completed))
        co_return EditReply::editRefusalOf(*reply);
    co_return EditReply::decoded(UndoLastEditResult::fromJson(jsonElementOf(reply->object())));
}

QCoro::Task<EngineResult<AffordanceStatus>> RollEdits::switchToSecondaryMain(qint64 compsegIndex, qint64 originalIndex)
{
    RollEditRequest request = RollEditRequests::switchToSecondaryMain(compsegIndex, originalIndex);
    // The whole result goes in, so link failures are mapped there too.
    co_return EditReply::switchOutcomeOf(co_await rollReplyOf(_sender, std::move(request)));
}

bool RollEdits::requestMixContent()
{
    // Without a sender this is false and no request is built.
    return _sender && _sender->send(RollEditRequests::getMixContent());
}
