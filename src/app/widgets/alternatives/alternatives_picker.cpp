#include "widgets/alternatives/alternatives_picker.h"

#include "services/engine_link/engine_frame.h"
#include "services/timeline/timeline_requests.h"
#include "services/engine_link/request_outcome.h"
#include "state/alternatives/alternative_item_conversion.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/edit_refusal_copy.h"
#include "utils/exception_text.h"
#include "utils/failure_copy.h"
#include "utils/json_element_of.h"
#include "widgets/timeline/roll_messages.h"

#include <QPointer>
#include <QCoroTask>
#include <simdjson.h>

namespace {

const QString kCompleted = QStringLiteral("completed");
const QString kVocalKind = QStringLiteral("vocal");

QString statusOf(const EngineFrame& reply)
{
    return reply.text("status").value_or(QString());
}


}  // namespace

AlternativesPicker::AlternativesPicker(MixStore& store, TimelineRequests* requests, RollMessages& messages,
                                       QObject* parent)
    : QObject(parent)
    , _store(store)
    , _requests(requests)
    , _messages(messages)
{
}

void AlternativesPicker::onSectionPicker(const OffscreenSectionTarget& target, const QString& label)
{
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    _target = AlternativesTarget{target.compsegIndex, AlternativesTargetKind::vocal, 0, target.segrefId, label};
    _loading = true;
    _error.reset();
    _items.clear();
    emit changed();
    startDetached(refreshPickerAlternatives(), RollMessages::kLogTag, QStringLiteral("load alternatives"));
}

void AlternativesPicker::close()
{
    if (!_target)
        return;
    _target.reset();
    _items.clear();
    _loading = false;
    _error.reset();
    emit changed();
}

QCoro::Task<> AlternativesPicker::refreshPickerAlternatives()
{
    if (!_target)
        co_return;
    QPointer<AlternativesPicker> self(this);
    const qint64 generation = ++_generation;
    const AlternativesTarget target = *_target;
    _loading = true;
    _error.reset();
    emit changed();

    TimelineRequests::AlternativesQuery query;
    query.compsegIndex = target.compsegIndex;
    query.segmentrefKind = kVocalKind;
    query.segmentrefIndex = target.segmentrefIndex.value_or(0);
    query.segrefId = target.segrefId;
    query.topN = kTopN;
    RequestOutcome outcome = RequestOutcome::notConnected();
    if (_requests) {
        QCoro::Task<RequestOutcome> awaited = RequestOutcome::of(_requests->sendGetSegmentrefAlternatives(std::move(query)));
        outcome = co_await std::move(awaited);
    }
    if (!self || !_target || _generation != generation)
        co_return;
    if (!outcome.reply) {
        AppLog::w(RollMessages::kLogTag, QStringLiteral("get_segmentref_alternatives failed"),
                  exceptionText(outcome.error));
        _loading = false;
        _error = FailureCopy::userMessageFor(outcome.error, kLoadAction, _store.isConnected());
        emit changed();
        co_return;
    }
    applyLoaded(*outcome.reply, target.compsegIndex);
}

void AlternativesPicker::applyLoaded(const EngineFrame& reply, qint64 compsegIndex)
{
    _loading = false;
    if (statusOf(reply) == kCompleted) {
        AlternativeItems::Actions actions;
        QPointer<AlternativesPicker> self(this);
        actions.reject = [self](qint64 compseg, QString clipId, qint64 segmentIndex) {
            if (self)
                startDetached(self->rejectOrRestore(true, compseg, clipId, segmentIndex), RollMessages::kLogTag,
                              kRejectAction);
        };
        actions.restore = [self](qint64 compseg, QString clipId, qint64 segmentIndex) {
            if (self)
                startDetached(self->rejectOrRestore(false, compseg, clipId, segmentIndex), RollMessages::kLogTag,
                              kRestoreAction);
        };
        _items = AlternativeItems::fromReply(reply, compsegIndex, actions);
        _error.reset();
    } else {
        _error = EditRefusalCopy::editRefusalMessage(jsonElementOf(reply.object()));
        _items.clear();
    }
    emit changed();
}

void AlternativesPicker::onTapPickerAlternative(const AlternativeItem& item)
{
    if (!_target || !item.clipId || !item.segmentIndex)
        return;
    const AlternativesTarget target = *_target;
    _store.setSwitchPending(target.compsegIndex);
    close();
    startDetached(swap(target, item), RollMessages::kLogTag, kSwitchAction);
}

QCoro::Task<> AlternativesPicker::swap(AlternativesTarget target, AlternativeItem item)
{
    QPointer<AlternativesPicker> self(this);
    TimelineRequests::Swap swap;
    swap.compsegIndex = target.compsegIndex;
    swap.segmentrefKind = kVocalKind;
    swap.newClipId = *item.clipId;
    swap.segrefId = target.segrefId;
    swap.newUseAlternate = item.useAlternate;
    swap.newAlignment = item.alignment;
    swap.currentSegmentrefIndex = target.segmentrefIndex.value_or(0);
    swap.newSegmentIndex = item.segmentIndex;
    RequestOutcome outcome = RequestOutcome::notConnected();
    if (_requests) {
        QCoro::Task<RequestOutcome> awaited = RequestOutcome::of(_requests->sendSwapSegmentref(std::move(swap)));
        outcome = co_await std::move(awaited);
    }
    if (!self)
        co_return;
    if (!outcome.reply) {
        _store.clearSwitchPending();
        _messages.showSendFailure(outcome.error, kSwitchAction, _store.isConnected());
        co_return;
    }
    if (statusOf(*outcome.reply) == kCompleted)
        co_return;
    _store.clearSwitchPending();
    _messages.showRefusal(EditRefusalCopy::editRefusal(jsonElementOf(outcome.reply->object()), kSwitchFallback));
}

QCoro::Task<> AlternativesPicker::rejectOrRestore(bool reject, qint64 compsegIndex, QString clipId, qint64 segmentIndex)
{
    QPointer<AlternativesPicker> self(this);
    RequestOutcome outcome = RequestOutcome::notConnected();
    if (_requests) {
        QCoro::Task<EngineFrame> request = reject ? _requests->sendRejectVocalSegment(clipId, compsegIndex, segmentIndex)
                                                  : _requests->sendRestoreVocalSegment(clipId, compsegIndex, segmentIndex);
        QCoro::Task<RequestOutcome> awaited = RequestOutcome::of(std::move(request));
        outcome = co_await std::move(awaited);
    }
    if (!self)
        co_return;
    if (!outcome.reply) {
        _messages.showSendFailure(outcome.error, reject ? kRejectAction : kRestoreAction, _store.isConnected());
        co_return;
    }
    if (statusOf(*outcome.reply) == kCompleted) {
        QCoro::Task<> reload = refreshPickerAlternatives();
        co_await std::move(reload);
        co_return;
    }
    _messages.showRefusal(
        EditRefusalCopy::editRefusal(jsonElementOf(outcome.reply->object()), reject ? kRejectFallback : kRestoreFallback));
}
