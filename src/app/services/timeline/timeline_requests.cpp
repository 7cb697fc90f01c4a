/*
 * Sends timeline reads and edits over the link. The two plain sends report only whether the frame
 * went out, while the coroutines wait for the reply and judge it. Extending the mix and selecting
 * vocals go through `doneOf`; the other edits must be answered "completed", which `EditReply`
 * checks. Requests shared with other screens are built in `SegmentrefRequests` and reach this link
 * through `linkRequest`.
 */
#include "services/timeline/timeline_requests.h"

#include "services/engine_link/engine_result_of.h"
#include "services/engine_link/web_socket_service.h"
#include "services/mix/edit_reply.h"
#include "services/mix/roll_edit_request.h"
#include "utils/json_element_of.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Takes the action as a parameter and copies the clip id into the frame, so the caller's string is
// not needed after this returns.
OrderedJson vocalSegmentFrame(const char* action, const QString& clipId, qint64 compsegIndex, qint64 segmentIndex)
{
    return OrderedJson{{"action", action},
                       {"compseg_index", compsegIndex},
                       {"clip_id", JsonWriter::utf8(clipId)},
                       {"segment_index", segmentIndex}};
}

}  // namespace

bool TimelineRequests::isConnected() const
{
    return _link.isConnected();
}

EngineResult<void> TimelineRequests::sendGetMixContent()
{
    // Success here means the frame was sent, not that any content has arrived. "accept_chunked"
    // tells the engine that the answer may come in pieces.
    if (_link.send(OrderedJson{{"action", "get_mix_content"}, {"accept_chunked", true}}))
        return {};
    return EngineFailure::notConnected();
}

EngineResult<void> TimelineRequests::sendGetEngineState()
{
    if (_link.send(OrderedJson{{"action", "get_engine_state"}}))
        return {};
    return EngineFailure::notConnected();
}

QCoro::Task<EngineResult<void>> TimelineRequests::sendExtendMixForward(qint64 segments)
{
    OrderedJson frame{{"action", "extend_mix_forward"}, {"n_segments", segments}};
    // Given the long timeout of two minutes instead of the link's default wait.
    co_return co_await doneOf(_link.sendRequest(std::move(frame), kLongTimeout));
}

QCoro::Task<EngineResult<void>> TimelineRequests::sendSetCompsegSelectedVocals(qint64 compsegIndex, QList<qint64> mashIndices)
{
    // Starting from an explicit array keeps an empty selection as an empty list; a default-made
    // JSON value would go out as null.
    OrderedJson indices = OrderedJson::array();
    for (const qint64 index : mashIndices)
        indices.push_back(index);
    OrderedJson frame{{"action", "set_compseg_selected_vocals"}, {"compseg_index", compsegIndex}};
    frame["mash_indices"] = std::move(indices);
    co_return co_await doneOf(_link.sendRequest(std::move(frame)));
}

EngineRequest TimelineRequests::linkRequest() const
{
    // Captures the link itself and not `this`, so the returned function stays usable after this
    // object is gone, but not after the link is. It forwards the timeout chosen by
    // `SegmentrefRequests`, such as 30 seconds for alternatives and 10 for edits.
    return [&link = _link](OrderedJson frame, std::chrono::milliseconds timeout) {
        return link.sendRequest(std::move(frame), timeout);
    };
}

QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> TimelineRequests::sendGetSegmentrefAlternatives(AlternativesQuery query)
{
    co_return co_await SegmentrefRequests::alternatives(linkRequest(), std::move(query));
}

QCoro::Task<EngineResult<void>> TimelineRequests::sendSwapSegmentref(Swap swap)
{
    const EngineResult<EngineFrame> reply = co_await SegmentrefRequests::swap(linkRequest(), std::move(swap));
    // `swap` returns a reply of any status, so the check for "completed" has to be made here;
    // without it a refused swap would look done.
    co_return EditReply::doneIn(reply, EditReply::Done::completed);
}

QCoro::Task<EngineResult<void>> TimelineRequests::sendRejectVocalSegment(QString clipId, qint64 compsegIndex,
                                                                         qint64 segmentIndex)
{
    OrderedJson frame = vocalSegmentFrame("reject_vocal_segment", clipId, compsegIndex, segmentIndex);
    // Sent directly on the link with its default timeout, unlike the restore below, which goes
    // through `SegmentrefRequests` with the edit timeout. Both need a "completed" reply.
    co_return co_await EditReply::doneOf(_link.sendRequest(std::move(frame)), EditReply::Done::completed);
}

QCoro::Task<EngineResult<void>> TimelineRequests::sendRestoreVocalSegment(QString clipId, qint64 compsegIndex,
                                                                          qint64 segmentIndex)
{
    const EngineResult<EngineFrame> reply =
        co_await SegmentrefRequests::restoreVocalSegment(linkRequest(), std::move(clipId), compsegIndex, segmentIndex);
    co_return EditReply::doneIn(reply, EditReply::Done::completed);
}

QCoro::Task<EngineResult<UndoLastEditResult>> TimelineRequests::requestUndoLastEdit()
{
    // Frame and timeout both come from the one `RollEditRequest`, so the wait follows whatever
    // that request sets.
    const RollEditRequest request = RollEditRequests::undoLastEdit();
    OrderedJson frame = request.frame();
    const EngineResult<EngineFrame> reply =
        co_await EditReply::of(_link.sendRequest(std::move(frame), request.timeout), EditReply::Done::completed);
    if (!reply)
        co_return reply.error();
    // Reached only for a completed reply; a body that does not decode becomes an error through
    // `decoded`.
    co_return EditReply::decoded(UndoLastEditResult::fromJson(jsonElementOf(reply->object())));
}
