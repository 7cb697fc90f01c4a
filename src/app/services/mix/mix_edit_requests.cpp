#include "services/mix/mix_edit_requests.h"

#include "services/engine_link/busy_reject_exception.h"
#include "services/engine_link/link_log_tag.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/roll_edit_request.h"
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

}  // namespace

MixEditRequests::MixEditRequests(EngineRequest request, FrameSender send, GestureSeq nextGestureSeq)
    : _request(std::move(request))
    , _send(std::move(send))
    , _nextGestureSeq(std::move(nextGestureSeq))
{
}

MixEditRequests MixEditRequests::overLink(WebSocketService& link)
{
    return MixEditRequests(
        [&link](OrderedJson frame, std::chrono::milliseconds timeout) {
            return link.sendRequest(std::move(frame), timeout);
        },
        [&link](const OrderedJson& frame) { return link.send(frame); },
        [&link] { return link.gestures().nextGestureSeq(); });
}

bool MixEditRequests::sendGetEngineState()
{
    const bool sent = _send && _send(OrderedJson{{"action", "get_engine_state"}});
    if (!sent)
        AppLog::w(kLinkLogTag, QStringLiteral("get_engine_state not sent"));
    return sent;
}

QCoro::Task<EngineFrame> MixEditRequests::send(OrderedJson frame, std::chrono::milliseconds timeout)
{
    AppLog::i(kLinkLogTag, QStringLiteral("action send ") + QString::fromStdString(frame.value("action", std::string())));
    return _request(std::move(frame), timeout);
}

QCoro::Task<std::optional<EngineFrame>> MixEditRequests::sendResettingOnFailure(QPointer<RegenerateStore> store,
                                                                            OrderedJson frame,
                                                                            std::chrono::milliseconds timeout)
{
    try {
        auto sending = send(std::move(frame), timeout);
        co_return co_await std::move(sending);
    } catch (...) {
        if (store)
            store->reset();
        throw;
    }
}

QCoro::Task<AffordanceResult> MixEditRequests::requestSwitchToSecondaryMain(qint64 compsegIndex, qint64 secondaryIndex)
{
    const RollEditRequest request = RollEditRequests::switchToSecondaryMain(compsegIndex, secondaryIndex);
    OrderedJson frame = request.frame(_nextGestureSeq());
    std::optional<EngineFrame> reply;
    try {
        auto sending = send(std::move(frame), request.timeout);
        reply.emplace(co_await std::move(sending));
    } catch (const BusyRejectException& busy) {
        co_return AffordanceResult::busy(busy.heldBy());
    } catch (...) {
        co_return AffordanceResult::transportFailed();
    }
    auto result = AffordanceResult::fromResponse(jsonElementOf(reply->object()));
    if (!result)
        co_return AffordanceResult::transportFailed();
    co_return *result;
}

QCoro::Task<EngineFrame> MixEditRequests::requestRegenerateCompseg(RegenerateStore* store, qint64 compsegIndex)
{
    QPointer<RegenerateStore> regenerate(store);
    if (regenerate)
        regenerate->startRegenerate(compsegIndex);
    OrderedJson frame{{"action", "regenerate_compseg"}};
    frame["compseg_index"] = compsegIndex;
    auto sending = sendResettingOnFailure(regenerate, std::move(frame), kLongTimeout);
    const std::optional<EngineFrame> reply = co_await std::move(sending);
    const std::optional<QString> status = reply->text("status");
    const std::optional<QString> progressId = reply->nonEmptyText("progress_event_id");
    if (regenerate) {
        if (status == QStringLiteral("computing") && progressId)
            regenerate->recordComputingReply(*progressId);
        else if (status != QStringLiteral("success") || !regenerate->progressEventId())
            regenerate->reset();  // a run without a progress id would never hear of its end
    }
    co_return *reply;
}

QCoro::Task<EngineFrame> MixEditRequests::requestApplyCompsegAlternative(RegenerateStore* store, QString progressEventId,
                                                                          qint64 rngSeed)
{
    QPointer<RegenerateStore> regenerate(store);
    OrderedJson frame{{"action", "apply_compseg_alternative"}};
    frame["progress_event_id"] = utf8(progressEventId);
    frame["rng_seed"] = rngSeed;
    auto sending = sendResettingOnFailure(regenerate, std::move(frame), kLongTimeout);
    const std::optional<EngineFrame> reply = co_await std::move(sending);
    if (regenerate) {
        if (reply->text("status") == QStringLiteral("success"))
            regenerate->resetToIdle();
        else
            regenerate->reset();
    }
    co_return *reply;
}

QCoro::Task<EngineFrame> MixEditRequests::requestKeepOriginalCompseg(RegenerateStore* store, QString progressEventId)
{
    QPointer<RegenerateStore> regenerate(store);
    OrderedJson frame{{"action", "keep_original_compseg"}};
    frame["progress_event_id"] = utf8(progressEventId);
    auto sending = sendResettingOnFailure(regenerate, std::move(frame), kShortTimeout);
    const std::optional<EngineFrame> reply = co_await std::move(sending);
    if (regenerate)
        regenerate->resetToIdle();
    co_return *reply;
}

QCoro::Task<EngineFrame> MixEditRequests::sendAdvanceMashupVocal(QString lane, std::optional<QString> segrefId,
                                                                 std::optional<qint64> compsegIndex)
{
    const RollEditRequest request = RollEditRequests::advanceMashupVocal(lane, segrefId, compsegIndex);
    return send(request.frame(), request.timeout);
}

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

QCoro::Task<EngineFrame> MixEditRequests::requestDismissVocalRect(VocalRect rect)
{
    return send(rectFrame("dismiss_vocal_rect", rect), kShortTimeout);
}

QCoro::Task<EngineFrame> MixEditRequests::requestExtendVocalRect(VocalRect rect)
{
    return send(rectFrame("extend_vocal_rect", rect), kLongTimeout);
}

QCoro::Task<EngineFrame> MixEditRequests::sendGetSegmentrefAlternatives(qint64 compsegIndex, std::optional<QString> segrefId)
{
    OrderedJson frame{{"action", "get_segmentref_alternatives"}};
    frame["compseg_index"] = compsegIndex;
    frame["segmentref_kind"] = "vocal";
    frame["top_n"] = kAlternativesTopN;
    if (segrefId)
        frame["segref_id"] = utf8(*segrefId);
    frame["segmentref_index"] = 0;
    return send(std::move(frame), kAlternativesTimeout);
}

QCoro::Task<EngineFrame> MixEditRequests::sendSwapSegmentref(VocalSwap swap)
{
    OrderedJson frame{{"action", "swap_segmentref"}};
    frame["compseg_index"] = swap.compsegIndex;
    frame["segmentref_kind"] = "vocal";
    frame["new_clip_id"] = utf8(swap.newClipId);
    if (swap.segrefId)
        frame["segref_id"] = utf8(*swap.segrefId);
    if (swap.newUseAlternate)
        frame["new_use_alternate"] = *swap.newUseAlternate;
    if (swap.newAlignment)
        frame["new_alignment"] = utf8(*swap.newAlignment);
    frame["current_segmentref_index"] = 0;
    if (swap.newSegmentIndex)
        frame["new_segment_index"] = *swap.newSegmentIndex;
    return send(std::move(frame), kShortTimeout);
}

QCoro::Task<EngineFrame> MixEditRequests::sendRestoreVocalSegment(qint64 compsegIndex, QString clipId, qint64 segmentIndex)
{
    OrderedJson frame{{"action", "restore_vocal_segment"}};
    frame["compseg_index"] = compsegIndex;
    frame["clip_id"] = utf8(clipId);
    frame["segment_index"] = segmentIndex;
    return send(std::move(frame), kShortTimeout);
}
