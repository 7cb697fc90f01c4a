/*
 * Turns edits of the live mix into JSON frames, sends them through injected functions and reads
 * the replies. Awaited frames go through `send`, which logs the action. `sendEdit` serves edits
 * whose reply is just done or refused, while regenerate, apply and keep also drive a
 * `RegenerateStore` by way of `sendResettingOnFailure`. Regenerate hands the store a progress id,
 * and apply and keep send such an id back to the engine. Alternatives, swaps and restores are left
 * to `SegmentrefRequests`, which receives `send` wrapped as a function.
 */
#include "services/mix/mix_edit_requests.h"

#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/edit_reply.h"
#include "services/mix/roll_edit_request.h"
#include "services/timeline/segmentref_requests.h"
#include "state/regenerate_store.h"
#include "utils/app_log.h"
#include "utils/json_element_of.h"

#include <QPointer>
#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

const QString kVocalKind = QStringLiteral("vocal");

}  // namespace

MixEditRequests::MixEditRequests(EngineRequest request, FrameSender send, GestureSeq nextGestureSeq)
    : _request(std::move(request))
    , _send(std::move(send))
    , _nextGestureSeq(std::move(nextGestureSeq))
{
}

// The three functions capture the link by reference, so the link must outlive the returned object
// and any copy of these functions.
MixEditRequests MixEditRequests::overLink(WebSocketService& link)
{
    return MixEditRequests(
        [&link](OrderedJson frame, std::chrono::milliseconds timeout) {
            return link.sendRequest(std::move(frame), timeout);
        },
        [&link](const OrderedJson& frame) { return link.send(frame); },
        [&link] { return link.gestures().nextGestureSeq(); });
}

EngineResult<void> MixEditRequests::sendGetEngineState()
{
    // An empty sender counts as not connected, just like a send that returns false. No reply is
    // awaited here.
    if (_send && _send(OrderedJson{{"action", "get_engine_state"}}))
        return {};
    AppLog::w(kLinkLogTag, QStringLiteral("get_engine_state not sent"));
    return EngineFailure::notConnected();
}

// Not a coroutine: the line is logged and the frame handed over during the call. The action is
// read before the frame is moved away, and a frame without one logs an empty name.
QCoro::Task<EngineFrame> MixEditRequests::send(OrderedJson frame, std::chrono::milliseconds timeout)
{
    AppLog::i(kLinkLogTag, QStringLiteral("action send ") + QString::fromStdString(frame.value("action", std::string())));
    return _request(std::move(frame), timeout);
}

// For edits whose caller needs neither the reply's contents nor which of the two done statuses
// came back.
QCoro::Task<EngineResult<void>> MixEditRequests::sendEdit(OrderedJson frame, std::chrono::milliseconds timeout)
{
    co_return co_await EditReply::doneOf(send(std::move(frame), timeout), EditReply::Done::completedOrSuccess);
}

// The shared first half of the edits that drive the store. It resets the store only when the
// request itself failed; a reply that refuses is returned as it came, because each caller maps
// statuses to store states differently.
QCoro::Task<EngineResult<EngineFrame>> MixEditRequests::sendResettingOnFailure(QPointer<RegenerateStore> store,
                                                                           OrderedJson frame,
                                                                           std::chrono::milliseconds timeout)
{
    EngineResult<EngineFrame> reply = co_await replyOf(send(std::move(frame), timeout));
    // The store may have been destroyed during the wait, in which case the `QPointer` is null and
    // only the failure is returned.
    if (!reply && store)
        store->reset();
    co_return reply;
}

QCoro::Task<EngineResult<AffordanceStatus>> MixEditRequests::requestSwitchToSecondaryMain(qint64 compsegIndex,
                                                                                        qint64 secondaryIndex)
{
    const RollEditRequest request = RollEditRequests::switchToSecondaryMain(compsegIndex, secondaryIndex);
    OrderedJson frame = request.frame(_nextGestureSeq());
    // Read by `switchOutcomeOf` instead of `sendEdit`, because the caller has to learn whether the
    // song was bound or only suggested.
    co_return EditReply::switchOutcomeOf(co_await replyOf(send(std::move(frame), request.timeout)));
}

QCoro::Task<EngineResult<void>> MixEditRequests::requestRegenerateCompseg(RegenerateStore* store, qint64 compsegIndex)
{
    // Wrapped before the first wait: a raw pointer would dangle if the store went away meanwhile,
    // while this one turns null.
    QPointer<RegenerateStore> regenerate(store);
    // Started before the frame is sent, so that a failure or a reply acts on a run the store
    // already knows.
    if (regenerate)
        regenerate->startRegenerate(compsegIndex);
    OrderedJson frame{{"action", "regenerate_compseg"}};
    frame["compseg_index"] = compsegIndex;
    const EngineResult<EngineFrame> reply = co_await sendResettingOnFailure(regenerate, std::move(frame), kLongTimeout);
    if (!reply)
        co_return reply.error();
    const std::optional<QString> status = reply->text("status");
    // An empty id is treated like a missing one.
    const std::optional<QString> progressId = reply->nonEmptyText("progress_event_id");
    // For example, "computing" with the id "p1" records "p1", and "computing" without an id
    // resets. "success" leaves the store alone if it already has a progress id and resets it
    // otherwise; any other status resets.
    if (regenerate) {
        if (status == QStringLiteral("computing") && progressId)
            regenerate->recordComputingReply(*progressId);
        else if (status != QStringLiteral("success") || !regenerate->progressEventId())
            regenerate->reset();  // a run without a progress id would never hear of its end
    }
    if (status != QStringLiteral("computing"))
        co_return EditReply::editRefusalOf(*reply);
    co_return {};
}

QCoro::Task<EngineResult<void>> MixEditRequests::requestApplyCompsegAlternative(RegenerateStore* store,
                                                                               QString progressEventId, qint64 rngSeed)
{
    QPointer<RegenerateStore> regenerate(store);
    OrderedJson frame{{"action", "apply_compseg_alternative"}};
    frame["progress_event_id"] = utf8(progressEventId);
    frame["rng_seed"] = rngSeed;
    const EngineResult<EngineFrame> reply = co_await sendResettingOnFailure(regenerate, std::move(frame), kLongTimeout);
    if (!reply)
        co_return reply.error();
    // The store is settled before the status is turned into a result, so it is updated even when
    // the caller gets a refusal.
    if (regenerate) {
        if (reply->text("status") == QStringLiteral("success"))
            regenerate->resetToIdle();
        else
            regenerate->reset();
    }
    if (!EditReply::isDone(*reply, EditReply::Done::completedOrSuccess))
        co_return EditReply::editRefusalOf(*reply);
    co_return {};
}

QCoro::Task<EngineResult<void>> MixEditRequests::requestKeepOriginalCompseg(RegenerateStore* store,
                                                                           QString progressEventId)
{
    QPointer<RegenerateStore> regenerate(store);
    OrderedJson frame{{"action", "keep_original_compseg"}};
    frame["progress_event_id"] = utf8(progressEventId);
    const EngineResult<EngineFrame> reply = co_await sendResettingOnFailure(regenerate, std::move(frame), kShortTimeout);
    if (!reply)
        co_return reply.error();
    // Unlike applying an alternative, this goes to idle on any reply, a refused one included; the
    // refusal still reaches the caller below.
    if (regenerate)
        regenerate->resetToIdle();
    if (!EditReply::isDone(*reply, EditReply::Done::completedOrSuccess))
        co_return EditReply::editRefusalOf(*reply);
    co_return {};
}

QCoro::Task<EngineResult<void>> MixEditRequests::sendAdvanceMashupVocal(QString lane, std::optional<QString> segrefId,
                                                                        std::optional<qint64> compsegIndex)
{
    const RollEditRequest request = RollEditRequests::advanceMashupVocal(lane, segrefId, compsegIndex);
    // The frame and the timeout are passed by value, so the returned task does not depend on the
    // local `request`.
    return sendEdit(request.frame(), request.timeout);
}

// Draws a new gesture number on every call, so call it once for each frame that is really sent.
OrderedJson MixEditRequests::rectFrame(const char* action, const VocalRect& rect)
{
    OrderedJson frame{{"action", action}};
    frame["lane"] = utf8(rect.lane);
    frame["rect_start_downbeat"] = rect.startDownbeat;
    frame["rect_end_downbeat"] = rect.endDownbeat;
    frame["clip_id"] = utf8(rect.clipId);
    frame["gesture_seq"] = _nextGestureSeq();
    return frame;
}

QCoro::Task<EngineResult<void>> MixEditRequests::requestDismissVocalRect(VocalRect rect)
{
    return sendEdit(rectFrame("dismiss_vocal_rect", rect), kShortTimeout);
}

// Sends the same fields as a dismissal under another action, but waits for the long timeout.
QCoro::Task<EngineResult<void>> MixEditRequests::requestExtendVocalRect(VocalRect rect)
{
    return sendEdit(rectFrame("extend_vocal_rect", rect), kLongTimeout);
}

// The returned function captures `this`, so this object must stay alive for as long as the
// function may be called.
EngineRequest MixEditRequests::loggedRequest()
{
    return [this](OrderedJson frame, std::chrono::milliseconds timeout) { return send(std::move(frame), timeout); };
}

QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> MixEditRequests::sendGetSegmentrefAlternatives(qint64 compsegIndex, std::optional<QString> segrefId)
{
    SegmentrefRequests::AlternativesQuery query;
    query.compsegIndex = compsegIndex;
    query.segmentrefKind = kVocalKind;
    // The index is fixed at 0; the optional `segrefId` is what lets a caller name a particular
    // reference.
    query.segmentrefIndex = 0;
    query.segrefId = std::move(segrefId);
    query.topN = kAlternativesTopN;
    co_return co_await SegmentrefRequests::alternatives(loggedRequest(), std::move(query));
}

// The answer separates the two done statuses: true for "completed", false for "success". A refused
// or failed swap is an error, never false.
QCoro::Task<EngineResult<bool>> MixEditRequests::sendSwapSegmentref(VocalSwap swap)
{
    SegmentrefRequests::Swap request;
    request.compsegIndex = swap.compsegIndex;
    request.segmentrefKind = kVocalKind;
    request.newClipId = std::move(swap.newClipId);
    request.segrefId = std::move(swap.segrefId);
    request.newUseAlternate = swap.newUseAlternate;
    request.newAlignment = std::move(swap.newAlignment);
    request.currentSegmentrefIndex = 0;
    request.newSegmentIndex = swap.newSegmentIndex;
    const EngineResult<EngineFrame> reply = co_await SegmentrefRequests::swap(loggedRequest(), std::move(request));
    // `doneIn` also catches a request that failed, which is why `*reply` can be read below without
    // another check.
    if (const EngineResult<void> done = EditReply::doneIn(reply, EditReply::Done::completedOrSuccess); !done)
        co_return done.error();
    co_return EditReply::isDone(*reply, EditReply::Done::completed);
}

QCoro::Task<EngineResult<void>> MixEditRequests::sendRestoreVocalSegment(qint64 compsegIndex, QString clipId, qint64 segmentIndex)
{
    const EngineResult<EngineFrame> reply = co_await SegmentrefRequests::restoreVocalSegment(
        loggedRequest(), std::move(clipId), compsegIndex, segmentIndex);
    co_return EditReply::doneIn(reply, EditReply::Done::completedOrSuccess);
}
