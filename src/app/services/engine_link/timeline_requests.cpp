/*
 * Builds the JSON frame of each timeline action and passes it to the link, either as a plain send
 * or as a request whose reply the caller awaits. The three requests that touch the regeneration
 * store look it up once, before they suspend, and hold it in a QPointer, so a store destroyed
 * during the wait is skipped. They send through one helper that resets the store when the request
 * throws. When a reply does arrive, they update the store from it and still hand the caller the
 * whole reply.
 */
#include "services/engine_link/timeline_requests.h"

#include "services/engine_link/web_socket_service.h"
#include "state/regenerate_store.h"
#include "utils/json_writer.h"

#include <exception>

namespace {

const QString kSuccess = QStringLiteral("success");

OrderedJson vocalSegmentFrame(const char* action, const QString& clipId, qint64 compsegIndex, qint64 segmentIndex)
{
    return OrderedJson{{"action", action},
                       {"compseg_index", compsegIndex},
                       {"clip_id", JsonWriter::utf8(clipId)},
                       {"segment_index", segmentIndex}};
}

}  // namespace

QPointer<RegenerateStore> TimelineRequests::regenerateStore() const
{
    // With no source set this gives null, which the callers read as having no store to update.
    return _regenerateStore ? _regenerateStore() : nullptr;
}

// Takes the store from the caller instead of looking it up again, so a failure resets the store
// the request began with, even if the source would name another one by then.
QCoro::Task<EngineFrame> TimelineRequests::sendResettingOnFailure(OrderedJson frame, std::chrono::milliseconds timeout,
                                                                  QPointer<RegenerateStore> store)
{
    try {
        co_return co_await _link.sendRequest(std::move(frame), timeout);
    } catch (...) {
        if (store)
            store->reset();
        // The bare throw passes on the same exception with its type intact, so callers can still
        // tell a timeout from a lost socket.
        throw;
    }
}

QCoro::Task<EngineFrame> TimelineRequests::sendGetMixOverview()
{
    OrderedJson frame{{"action", "get_mix_overview"}, {"accept_chunked", true}};
    co_return co_await _link.sendRequest(std::move(frame), kLongTimeout);
}

bool TimelineRequests::sendGetMixContent()
{
    return _link.send(OrderedJson{{"action", "get_mix_content"}, {"accept_chunked", true}});
}

bool TimelineRequests::sendGetEngineState() { return _link.send(OrderedJson{{"action", "get_engine_state"}}); }

QCoro::Task<EngineFrame> TimelineRequests::sendExtendMixForward(qint64 segments)
{
    OrderedJson frame{{"action", "extend_mix_forward"}, {"n_segments", segments}};
    co_return co_await _link.sendRequest(std::move(frame), kLongTimeout);
}

QCoro::Task<EngineFrame> TimelineRequests::sendSetCompsegSelectedVocals(qint64 compsegIndex, QList<qint64> mashIndices)
{
    // Made an array from the start, so an empty selection goes out as [] and not as null.
    OrderedJson indices = OrderedJson::array();
    for (const qint64 index : mashIndices)
        indices.push_back(index);
    OrderedJson frame{{"action", "set_compseg_selected_vocals"}, {"compseg_index", compsegIndex}};
    frame["mash_indices"] = std::move(indices);
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> TimelineRequests::sendGetSegmentrefAlternatives(AlternativesQuery query)
{
    OrderedJson frame{{"action", "get_segmentref_alternatives"},
                      {"compseg_index", query.compsegIndex},
                      {"segmentref_kind", JsonWriter::utf8(query.segmentrefKind)},
                      {"top_n", query.topN}};
    // An unset optional leaves its key out of the frame; it is not sent as null.
    if (query.segrefId)
        frame["segref_id"] = JsonWriter::utf8(*query.segrefId);
    if (query.segmentrefIndex)
        frame["segmentref_index"] = *query.segmentrefIndex;
    co_return co_await _link.sendRequest(std::move(frame), kAlternativesTimeout);
}

QCoro::Task<EngineFrame> TimelineRequests::sendSwapSegmentref(Swap swap)
{
    OrderedJson frame{{"action", "swap_segmentref"},
                      {"compseg_index", swap.compsegIndex},
                      {"segmentref_kind", JsonWriter::utf8(swap.segmentrefKind)},
                      {"new_clip_id", JsonWriter::utf8(swap.newClipId)}};
    if (swap.segrefId)
        frame["segref_id"] = JsonWriter::utf8(*swap.segrefId);
    // Tests whether a choice was given, not what it is: false is still sent, and only an unset
    // value drops the key. The same holds for an index of 0 below.
    if (swap.newUseAlternate)
        frame["new_use_alternate"] = *swap.newUseAlternate;
    if (swap.newAlignment)
        frame["new_alignment"] = JsonWriter::utf8(*swap.newAlignment);
    if (swap.currentSegmentrefIndex)
        frame["current_segmentref_index"] = *swap.currentSegmentrefIndex;
    if (swap.newSegmentIndex)
        frame["new_segment_index"] = *swap.newSegmentIndex;
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> TimelineRequests::sendRejectVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex)
{
    OrderedJson frame = vocalSegmentFrame("reject_vocal_segment", clipId, compsegIndex, segmentIndex);
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> TimelineRequests::sendAdvanceMashupVocal(QString lane, std::optional<QString> segrefId,
                                                                  std::optional<qint64> compsegIndex)
{
    OrderedJson frame{{"action", "advance_mashup_vocal"}};
    if (compsegIndex)
        frame["compseg_index"] = *compsegIndex;
    // Goes out as 0 in every call, whether or not a segrefId or a section index comes with it.
    frame["segmentref_index"] = 0;
    if (segrefId)
        frame["segref_id"] = JsonWriter::utf8(*segrefId);
    frame["lane"] = JsonWriter::utf8(lane);
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> TimelineRequests::requestUndoLastEdit()
{
    OrderedJson frame{{"action", "undo_last_edit"}};
    co_return co_await _link.sendRequest(std::move(frame), kLongTimeout);
}

QCoro::Task<EngineFrame> TimelineRequests::requestRegenerateCompseg(qint64 compsegIndex)
{
    // Looked up before the first suspension and used to the end, so the start and the outcome
    // reach the same store.
    const QPointer<RegenerateStore> store = regenerateStore();
    if (store)
        store->startRegenerate(compsegIndex);
    OrderedJson frame{{"action", "regenerate_compseg"}, {"compseg_index", compsegIndex}};
    const EngineFrame reply = co_await sendResettingOnFailure(std::move(frame), kLongTimeout, store);
    // Checked again because the store may have died during the wait. "computing" with a progress
    // id is recorded; "computing" without one falls through to the second test and resets, since
    // it is not "success". A missing status is an empty optional, unequal to "success", so it
    // resets too. Only "success" leaves the store as startRegenerate left it.
    if (store) {
        const std::optional<QString> status = reply.text("status");
        const std::optional<QString> progressId = reply.nonEmptyText("progress_event_id");
        if (status == QStringLiteral("computing") && progressId)
            store->recordComputingReply(*progressId);
        else if (status != kSuccess)
            store->reset();
    }
    co_return reply;
}

QCoro::Task<EngineFrame> TimelineRequests::requestKeepOriginalCompseg(QString progressEventId)
{
    const QPointer<RegenerateStore> store = regenerateStore();
    OrderedJson frame{{"action", "keep_original_compseg"}, {"progress_event_id", JsonWriter::utf8(progressEventId)}};
    const EngineFrame reply = co_await sendResettingOnFailure(std::move(frame), EngineRequests::kDefaultTimeout, store);
    // Any reply brings the store back to idle, whatever its status; only a thrown failure takes
    // the reset path in the helper.
    if (store)
        store->resetToIdle();
    co_return reply;
}

QCoro::Task<EngineFrame> TimelineRequests::requestApplyCompsegAlternative(QString progressEventId, qint64 rngSeed)
{
    const QPointer<RegenerateStore> store = regenerateStore();
    OrderedJson frame{{"action", "apply_compseg_alternative"},
                      {"progress_event_id", JsonWriter::utf8(progressEventId)},
                      {"rng_seed", rngSeed}};
    const EngineFrame reply = co_await sendResettingOnFailure(std::move(frame), kLongTimeout, store);
    if (store) {
        // A reply without a status compares unequal to "success" and therefore resets.
        if (reply.text("status") == kSuccess)
            store->resetToIdle();
        else
            store->reset();
    }
    co_return reply;
}
