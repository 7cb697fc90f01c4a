/*
 * Builds the requests for roll edits as plain values: an action name, its fields and a timeout
 * among them. The functions in `RollEditRequests` only fill in such a value and send nothing;
 * `frame` later merges it into the JSON object for the link.
 */
#include "services/mix/roll_edit_request.h"
#include <nlohmann/json.hpp>

// Builds a new object on each call and leaves the request unchanged, so one request can be framed
// again with another number. `undoLastEdit` with 7 gives `action` as undo_last_edit and
// `gesture_seq` as 7.
OrderedJson RollEditRequest::frame(std::optional<int> gestureSeq) const
{
    OrderedJson frame = OrderedJson::object();
    frame["action"] = action.toStdString();
    // Copied after `action` and before `gesture_seq`, so a field named `action` would replace the
    // action, while a given gesture number wins over a field of that name.
    for (const auto& [key, value] : fields->items())
        frame[key] = value;
    if (gestureSeq)
        frame["gesture_seq"] = *gestureSeq;
    return frame;
}

namespace RollEditRequests {
namespace {

OrderedJson rectFields(const VocalRectArgs& args, bool withLine)
{
    OrderedJson fields = OrderedJson::object();
    fields["lane"] = args.lane.toStdString();
    fields["rect_start_downbeat"] = args.startDownbeat;
    fields["rect_end_downbeat"] = args.endDownbeat;
    fields["clip_id"] = args.clipId.toStdString();
    // The line is identified by both values together; if only one is set, neither is sent.
    if (withLine && args.segrefId && args.lineIndex) {
        fields["segref_id"] = args.segrefId->toStdString();
        fields["line_index"] = *args.lineIndex;
    }
    return fields;
}

}  // namespace

RollEditRequest extendVocalRect(const VocalRectArgs& args)
{
    return {QStringLiteral("extend_vocal_rect"), rectFields(args, false), true, RollEditRequest::kLongTimeout};
}

RollEditRequest dismissVocalRect(const VocalRectArgs& args)
{
    return {QStringLiteral("dismiss_vocal_rect"), rectFields(args, true), true, RollEditRequest::kLinkDefaultTimeout};
}

RollEditRequest advanceMashupVocal(const QString& lane, const std::optional<QString>& segrefId,
                                   std::optional<qint64> compsegIndex)
{
    OrderedJson fields = OrderedJson::object();
    // An unknown index is left out of the object rather than sent as null, and the same goes for
    // `segref_id` below.
    if (compsegIndex)
        fields["compseg_index"] = *compsegIndex;
    fields["segmentref_index"] = 0;
    if (segrefId)
        fields["segref_id"] = segrefId->toStdString();
    fields["lane"] = lane.toStdString();
    return {QStringLiteral("advance_mashup_vocal"), std::move(fields), false, RollEditRequest::kLinkDefaultTimeout};
}

RollEditRequest undoLastEdit()
{
    return {QStringLiteral("undo_last_edit"), OrderedJson::object(), false, RollEditRequest::kLongTimeout};
}

RollEditRequest switchToSecondaryMain(qint64 compsegIndex, qint64 secondaryIndex)
{
    OrderedJson fields = OrderedJson::object();
    fields["compseg_index"] = compsegIndex;
    fields["secondary_index"] = secondaryIndex;
    return {QStringLiteral("switch_to_secondary_main"), std::move(fields), true, RollEditRequest::kLinkDefaultTimeout};
}

RollEditRequest getMixContent()
{
    OrderedJson fields = OrderedJson::object();
    fields["accept_chunked"] = true;
    return {QStringLiteral("get_mix_content"), std::move(fields), false, RollEditRequest::kLinkDefaultTimeout};
}

}  // namespace RollEditRequests
