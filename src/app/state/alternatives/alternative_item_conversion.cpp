/*
 * Turns ranked alternatives into panel rows, filling gaps in the data with defaults and tying each
 * row's button to its own segment. The list version converts one by one and keeps the order.
 */
#include "state/alternatives/alternative_item_conversion.h"

#include "models/clip/clip_id.h"

namespace AlternativeItems {

namespace {

// An empty action gives an empty function, which a caller can test for. Otherwise the values are
// captured by copy, so the row's callback does not depend on the source alternative.
std::function<void()> bound(const VocalSegmentAction& action, qint64 compsegIndex, const QString& clipId,
                            qint64 segmentIndex)
{
    if (!action)
        return {};
    return [action, compsegIndex, clipId, segmentIndex] { action(compsegIndex, clipId, segmentIndex); };
}

}  // namespace

AlternativeItem toAlternativeItem(const SegmentrefAlternative& alternative, qint64 compsegIndex, const Actions& actions)
{
    const bool rejected = alternative.rejected;
    const bool sameSong = alternative.isSameSong();
    const std::optional<QString>& clipId = alternative.clipId;

    AlternativeItem item;
    item.rank = alternative.rank.value_or(0);
    // Rejection wins over same song: a rejected alternative of the same song is titled as rejected
    // and, below, not highlighted.
    item.title = rejected ? kRejectedTitle : sameSong ? kSameSongTitle : kAlternativeTitle;
    item.segmentIndex = alternative.segmentIndex;
    const std::optional<QString>& preview = alternative.previewLabel;
    // A missing or empty preview is replaced by the clip's label and the segment, ending in "#3"
    // for segment 3 and "#0" when there is none.
    item.previewLabel = preview && !preview->isEmpty()
        ? *preview
        : clipLabelOrPlaceholder(QString(), clipId.value_or(QString())) + QStringLiteral("#")
            + QString::number(item.segmentIndex.value_or(0));
    item.score = alternative.score.value_or(0);
    item.highlighted = sameSong && !rejected;
    item.clipId = clipId;
    item.useAlternate = alternative.useAlternate;
    item.alignment = alternative.alignment;
    item.rejected = rejected;
    // A row gets one callback at most, restore if rejected and reject if not.
    if (clipId && item.segmentIndex) {
        if (rejected)
            item.onRestore = bound(actions.restore, compsegIndex, *clipId, *item.segmentIndex);
        else
            item.onReject = bound(actions.reject, compsegIndex, *clipId, *item.segmentIndex);
    }
    return item;
}

QList<AlternativeItem> toAlternativeItems(const QList<SegmentrefAlternative>& alternatives, qint64 compsegIndex,
                                          const Actions& actions)
{
    QList<AlternativeItem> items;
    items.reserve(alternatives.size());
    for (const SegmentrefAlternative& alternative : alternatives)
        items.append(toAlternativeItem(alternative, compsegIndex, actions));
    return items;
}

}  // namespace AlternativeItems
