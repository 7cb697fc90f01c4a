#include "services/timeline/timeline_requests.h"

#include "services/engine_link/web_socket_service.h"
#include "services/mix/roll_edit_request.h"
#include "utils/json_writer.h"
#include <QCoroTask>
#include <nlohmann/json.hpp>

namespace {

OrderedJson vocalSegmentFrame(const char* action, const QString& clipId, qint64 compsegIndex, qint64 segmentIndex)
{
    return OrderedJson{{"action", action},
                       {"compseg_index", compsegIndex},
                       {"clip_id", JsonWriter::utf8(clipId)},
                       {"segment_index", segmentIndex}};
}

}  // namespace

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

QCoro::Task<EngineFrame> TimelineRequests::sendRestoreVocalSegment(QString clipId, qint64 compsegIndex, qint64 segmentIndex)
{
    OrderedJson frame = vocalSegmentFrame("restore_vocal_segment", clipId, compsegIndex, segmentIndex);
    co_return co_await _link.sendRequest(std::move(frame));
}

QCoro::Task<EngineFrame> TimelineRequests::requestUndoLastEdit()
{
    const RollEditRequest request = RollEditRequests::undoLastEdit();
    OrderedJson frame = request.frame();
    co_return co_await _link.sendRequest(std::move(frame), request.timeout);
}
