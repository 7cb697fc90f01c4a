#include "state/alternatives/alternative_item_conversion.h"

#include "models/clip/clip_id.h"
#include "services/engine_link/engine_frame.h"
#include "utils/json_object_reader.h"
#include <simdjson.h>

namespace AlternativeItems {

namespace {

const QString kSameClipNextSegment = QStringLiteral("same_clip_next_segment");

std::function<void()> bound(const VocalSegmentAction& action, qint64 compsegIndex, const QString& clipId,
                            qint64 segmentIndex)
{
    if (!action)
        return {};
    return [action, compsegIndex, clipId, segmentIndex] { action(compsegIndex, clipId, segmentIndex); };
}

}  // namespace

AlternativeItem toAlternativeItem(simdjson::dom::object entry, qint64 compsegIndex, const Actions& actions)
{
    const JsonObjectReader reader(entry);
    const bool rejected = reader.optionalBool("rejected").value_or(false);
    const bool sameSong = reader.optionalString("kind") == kSameClipNextSegment;
    std::optional<QString> clipId = reader.optionalString("clip_id");
    if (clipId && clipId->isEmpty())
        clipId.reset();

    AlternativeItem item;
    item.rank = reader.optionalWholeNumber("rank").value_or(0);
    item.title = rejected ? kRejectedTitle : sameSong ? kSameSongTitle : kAlternativeTitle;
    item.segmentIndex = reader.optionalWholeNumber("segment_index");
    const std::optional<QString> preview = reader.optionalString("preview_label");
    item.previewLabel = preview && !preview->isEmpty()
        ? *preview
        : clipLabelOrPlaceholder(QString(), clipId.value_or(QString())) + QStringLiteral("#")
            + QString::number(item.segmentIndex.value_or(0));
    item.score = reader.optionalNumber("score").value_or(0);
    item.highlighted = sameSong && !rejected;
    item.clipId = clipId;
    item.useAlternate = reader.optionalBool("use_alternate");
    item.alignment = reader.optionalString("alignment");
    item.rejected = rejected;
    if (clipId && item.segmentIndex) {
        if (rejected)
            item.onRestore = bound(actions.restore, compsegIndex, *clipId, *item.segmentIndex);
        else
            item.onReject = bound(actions.reject, compsegIndex, *clipId, *item.segmentIndex);
    }
    return item;
}

QList<AlternativeItem> fromReply(const EngineFrame& reply, qint64 compsegIndex, const Actions& actions)
{
    QList<AlternativeItem> items;
    const std::optional<simdjson::dom::array> list = reply.reader().optionalArray("alternatives");
    if (!list)
        return items;
    for (const simdjson::dom::element element : *list) {
        simdjson::dom::object entry;
        if (element.get(entry) == simdjson::SUCCESS)
            items.append(toAlternativeItem(entry, compsegIndex, actions));
    }
    return items;
}

}  // namespace AlternativeItems
