/*
 * Runs the picker as a small state machine over the target, items, loading flag and error, and
 * emits `changed` after each update so that a view can read them again. Opening starts a load; its
 * answer becomes rows whose reject and restore actions lead back here and, on success, to another
 * load. Choosing a row closes the picker first and sends the swap afterwards, so a failed swap is
 * reported through the messages and not in the list. Requests are coroutines, and after each wait
 * they check that the picker still exists before touching it.
 */
#include "widgets/alternatives/alternatives_picker.h"

#include "services/timeline/timeline_requests.h"
#include "state/alternatives/alternative_item_conversion.h"
#include "state/mix_store.h"
#include "utils/app_log.h"
#include "utils/detached_task.h"
#include "utils/edit_refusal_copy.h"
#include "utils/failure_copy.h"
#include "widgets/timeline/roll_messages.h"

#include <QPointer>
#include <QCoroTask>

namespace {

const QString kVocalKind = QStringLiteral("vocal");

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
    // Without a connection the picker does not open, and one that is already open keeps its target
    // and rows.
    if (!_store.isConnected()) {
        _messages.showDisconnected();
        return;
    }
    _target = AlternativesTarget{target.compsegIndex, AlternativesTargetKind::vocal, 0, target.segrefId, label};
    _loading = true;
    _error.reset();
    // Rows of an earlier target must not stay visible under the new one while its load runs.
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
    // Suppose load 4 is waiting when load 5 starts: the answer to 4 then finds the generation at 5
    // and is dropped. Closing does not count up, which is why the target is checked as well.
    const qint64 generation = ++_generation;
    // A copy, since the member can be reset or replaced while the request is under way.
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
    // Starting out as a failure lets a null `_requests` take the same path as a failed send.
    EngineResult<QList<SegmentrefAlternative>> loaded = EngineFailure::notConnected();
    if (_requests)
        loaded = co_await _requests->sendGetSegmentrefAlternatives(std::move(query));
    // The guard comes first because the other two conditions read members, which are gone if the
    // picker was deleted during the wait.
    if (!self || !_target || _generation != generation)
        co_return;
    if (loaded) {
        applyLoaded(*loaded, target.compsegIndex);
        co_return;
    }
    _loading = false;
    // A failed reload also drops the rows that were showing, leaving just the error.
    _items.clear();
    if (loaded.error().isRefusal()) {
        _error = EditRefusalCopy::editRefusal(loaded.error(), QStringLiteral("Couldn't load the alternatives. Try again."))
                     .message();
    } else {
        AppLog::w(RollMessages::kLogTag, QStringLiteral("get_segmentref_alternatives failed"), loaded.error().detail());
        _error = FailureCopy::sentenceFor(loaded.error(), kLoadAction, _store.isConnected());
    }
    emit changed();
}

void AlternativesPicker::applyLoaded(const QList<SegmentrefAlternative>& alternatives, qint64 compsegIndex)
{
    _loading = false;
    AlternativeItems::Actions actions;
    // The actions are stored in the items, which are handed out and copied, so they may be called
    // after the picker is gone. The guarded pointer then turns them into no-ops.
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
    _items = AlternativeItems::toAlternativeItems(alternatives, compsegIndex, actions);
    _error.reset();
    emit changed();
}

void AlternativesPicker::showSendFailure(const EngineFailure& failure, const QString& what)
{
    AppLog::w(RollMessages::kLogTag, what + QStringLiteral(" failed"), failure.detail());
    _messages.showSnack(FailureCopy::sentenceFor(failure, what, _store.isConnected()));
}

void AlternativesPicker::onTapPickerAlternative(const AlternativeItem& item)
{
    // `swap` dereferences the clip id without a check, so this test is what makes that valid.
    if (!_target || !item.clipId || !item.segmentIndex)
        return;
    // Taken before `close` resets the target. The pending mark names the same part and is set
    // before the request starts, so that `swap` can clear it on failure.
    const AlternativesTarget target = *_target;
    _store.setSwitchPending(target.compsegIndex);
    close();
    startDetached(swap(target, item), RollMessages::kLogTag, kSwitchAction);
}

// Both parameters are taken by value, as the coroutine outlives the call that started it and the
// picker's own target is already reset by then.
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
    EngineResult<void> swapped = EngineFailure::notConnected();
    if (_requests)
        swapped = co_await _requests->sendSwapSegmentref(std::move(swap));
    // On success the pending mark is left set here; only a failure takes it back below.
    if (!self || swapped)
        co_return;
    _store.clearSwitchPending();
    if (swapped.error().isRefusal())
        _messages.showRefusal(EditRefusalCopy::editRefusal(swapped.error(), kSwitchFallback));
    else
        showSendFailure(swapped.error(), kSwitchAction);
}

QCoro::Task<> AlternativesPicker::rejectOrRestore(bool reject, qint64 compsegIndex, QString clipId, qint64 segmentIndex)
{
    QPointer<AlternativesPicker> self(this);
    EngineResult<void> done = EngineFailure::notConnected();
    if (_requests && reject)
        done = co_await _requests->sendRejectVocalSegment(clipId, compsegIndex, segmentIndex);
    else if (_requests)
        done = co_await _requests->sendRestoreVocalSegment(clipId, compsegIndex, segmentIndex);
    if (!self)
        co_return;
    if (done) {
        // Reloads for whichever target is open by now, and does nothing if the picker was closed
        // in the meantime. A failure, in contrast, is reported even after closing.
        QCoro::Task<> reload = refreshPickerAlternatives();
        co_await std::move(reload);
        co_return;
    }
    if (done.error().isRefusal())
        _messages.showRefusal(EditRefusalCopy::editRefusal(done.error(), reject ? kRejectFallback : kRestoreFallback));
    else
        showSendFailure(done.error(), reject ? kRejectAction : kRestoreAction);
}
