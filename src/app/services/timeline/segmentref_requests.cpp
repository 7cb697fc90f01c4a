/*
 * Builds the frames for vocal reference requests and sends them through whatever `EngineRequest`
 * the caller passes in, so no link is held here. `alternatives` checks for a completed reply and
 * decodes its list. `swap` and `restoreVocalSegment` return the reply undecoded, leaving its
 * status to the caller. Arguments are taken by value, so each coroutine owns what it was given
 * while it waits.
 */
#include "services/timeline/segmentref_requests.h"

#include "services/engine_link/engine_result_of.h"
#include "services/mix/edit_reply.h"
#include "utils/json_element_of.h"
#include "utils/json_writer.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>
#include <simdjson.h>

QCoro::Task<EngineResult<QList<SegmentrefAlternative>>> SegmentrefRequests::alternatives(EngineRequest request,
                                                                                       AlternativesQuery query)
{
    OrderedJson frame{{"action", "get_segmentref_alternatives"},
                      {"compseg_index", query.compsegIndex},
                      {"segmentref_kind", JsonWriter::utf8(query.segmentrefKind)},
                      {"top_n", query.topN}};
    // Optional fields are added only when set, so an unset one is absent from the frame and not
    // null. A query with just `segrefId` set sends "segref_id" and no "segmentref_index". If both
    // are set, both go out; nothing here picks between them.
    if (query.segrefId)
        frame["segref_id"] = JsonWriter::utf8(*query.segrefId);
    if (query.segmentrefIndex)
        frame["segmentref_index"] = *query.segmentrefIndex;
    const EngineResult<EngineFrame> reply =
        co_await EditReply::of(request(std::move(frame), kAlternativesTimeout), EditReply::Done::completed);
    // Covers a request that failed as well as a reply that was not "completed", so the decoding
    // below sees completed replies only.
    if (!reply)
        co_return reply.error();
    co_return EditReply::decoded(SegmentrefAlternative::listFromReply(jsonElementOf(reply->object())));
}

QCoro::Task<EngineResult<EngineFrame>> SegmentrefRequests::swap(EngineRequest request, Swap swap)
{
    OrderedJson frame{{"action", "swap_segmentref"},
                      {"compseg_index", swap.compsegIndex},
                      {"segmentref_kind", JsonWriter::utf8(swap.segmentrefKind)},
                      {"new_clip_id", JsonWriter::utf8(swap.newClipId)}};
    if (swap.segrefId)
        frame["segref_id"] = JsonWriter::utf8(*swap.segrefId);
    // This tests whether a value is present, not what it is: an optional holding false still sends
    // "new_use_alternate" as false. The indexes below work the same way, so an index of 0 is sent
    // too.
    if (swap.newUseAlternate)
        frame["new_use_alternate"] = *swap.newUseAlternate;
    if (swap.newAlignment)
        frame["new_alignment"] = JsonWriter::utf8(*swap.newAlignment);
    if (swap.currentSegmentrefIndex)
        frame["current_segmentref_index"] = *swap.currentSegmentrefIndex;
    if (swap.newSegmentIndex)
        frame["new_segment_index"] = *swap.newSegmentIndex;
    // `replyOf` is used here and not `EditReply::of`, because a refused swap must still reach the
    // caller as a reply it can read.
    co_return co_await replyOf(request(std::move(frame), kEditTimeout));
}

QCoro::Task<EngineResult<EngineFrame>> SegmentrefRequests::restoreVocalSegment(EngineRequest request, QString clipId,
                                                                               qint64 compsegIndex, qint64 segmentIndex)
{
    OrderedJson frame{{"action", "restore_vocal_segment"},
                      {"compseg_index", compsegIndex},
                      {"clip_id", JsonWriter::utf8(clipId)},
                      {"segment_index", segmentIndex}};
    co_return co_await replyOf(request(std::move(frame), kEditTimeout));
}
