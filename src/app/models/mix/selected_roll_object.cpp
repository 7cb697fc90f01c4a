/*
 * Tests whether a remembered selection still matches something in the current segments, and
 * compares and prints selections. existsIn looks at the fields that matter for the selection's
 * kind, and an unset index or segref that the kind needs matches nothing.
 */
#include "models/mix/selected_roll_object.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"


#include <algorithm>

namespace {

// The main clip narrows a match only when it is set; without one, any instrumental clip passes.
bool clipMatches(const MixSegmentView& segment, const std::optional<QString>& mainClip)
{
    return !mainClip || segment.instrumentalClipId == *mainClip;
}

// Any lane other than the two tested gives the main vocal lines. The result refers into `segment`
// and must not outlive it.
const QList<VocalLineView>& laneLines(const MixSegmentView& segment, const QString& lane)
{
    if (lane == LaneIds::kLine)
        return segment.lineVocalLines;
    if (lane == LaneIds::kSection)
        return segment.sectionVocalLines;
    return segment.mainVocalLines;
}

// `if constexpr` is needed because QString::number takes no QString, so that branch must not be
// compiled for text.
template <typename T>
QString textOf(const std::optional<T>& value)
{
    if (!value)
        return QStringLiteral("null");
    if constexpr (std::is_same_v<T, QString>)
        return *value;
    else
        return QString::number(*value);
}

}  // namespace

bool SelectedRollObject::existsIn(const QList<MixSegmentView>& segments) const
{
    return std::any_of(segments.begin(), segments.end(), [this](const MixSegmentView& segment) {
        switch (kind) {
        case RollObjectKind::compseg:
        case RollObjectKind::transition:
            // The transition flag must agree as well: a selection of kind compseg with index 3
            // stops matching once segment 3 is a transition.
            return compseg && segment.compsegIndex == *compseg
                && segment.isTransition == (kind == RollObjectKind::transition) && clipMatches(segment, mainClip);
        case RollObjectKind::secondaryMain:
            // The part must match and must still offer the alternative; the part's own transition
            // flag plays no role here.
            return compseg && segment.compsegIndex == *compseg && clipMatches(segment, mainClip)
                && std::any_of(segment.secondaryMains.begin(), segment.secondaryMains.end(),
                               [this](const SecondaryMainView& alternative) {
                                   return original && alternative.originalIndex == *original;
                               });
        case RollObjectKind::vocalRect: {
            const QList<VocalLineView>& lines = laneLines(segment, lane.value_or(QString()));
            return segref && std::any_of(lines.begin(), lines.end(), [this](const VocalLineView& line) {
                       return line.segrefId == segref;
                   });
        }
        }
        return false;
    });
}

QString SelectedRollObject::toText() const
{
    // One arg call with all the texts fills the markers in a single pass, so a clip id that
    // contains "%2" is not substituted again.
    return QStringLiteral("SelectedRollObject(%1, compseg=%2, original=%3, lane=%4, segref=%5, mainClip=%6)")
        .arg(rollObjectKindText(kind), textOf(compseg), textOf(original), textOf(lane), textOf(segref),
             textOf(mainClip));
}

// Written out because a defaulted comparison would also take in owningCompseg and label. A new
// field that belongs to the identity has to be added here by hand.
bool SelectedRollObject::operator==(const SelectedRollObject& other) const
{
    return kind == other.kind && compseg == other.compseg && original == other.original && lane == other.lane
        && segref == other.segref && mainClip == other.mainClip;
}

