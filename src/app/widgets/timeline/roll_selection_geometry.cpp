/*
 * Translates both ways between points on the timeline and the objects shown there.
 * pickRollObject() first decides by height between the band and a lane, then searches by x or
 * downbeat and fills a selection; selectionRect() takes such a selection and finds its rectangle
 * in the given frame. A selection carries indexes and ids instead of pixels, so it can be found
 * again after the playhead, the view or the segments have changed. Either direction may come up
 * empty: a point can miss, and an object can be gone or out of view.
 */
#include "widgets/timeline/roll_selection_geometry.h"

#include "constants/lane_ids.h"
#include "constants/lane_layout.h"
#include "models/mix/mix_segment_view.h"
#include "utils/timeline/roll_lane_geometry.h"
#include "utils/timeline/roll_viewport.h"
#include "utils/timeline/vocal_rect_hit.h"
#include "utils/timeline/vocal_runs.h"
#include "widgets/timeline/clip_directory_lookup.h"

#include <algorithm>

namespace {

// The result points into the caller's list and is valid only while that list is left unchanged. An
// unset index finds nothing.
const MixSegmentView* segmentWithIndex(const QList<MixSegmentView>& segments, std::optional<qint64> compseg)
{
    if (!compseg)
        return nullptr;
    const auto it = std::find_if(segments.begin(), segments.end(),
                                 [&](const MixSegmentView& segment) { return segment.compsegIndex == *compseg; });
    return it == segments.end() ? nullptr : &*it;
}

// The segment whose column of band tiles holds x.
const MixSegmentView* bandSegmentAt(const RollFrameGeometry& frame, double x)
{
    // The tiles have a fixed pixel width whatever the length of the segment, so columns may
    // overlap when zoomed out; the earlier segment in the list then wins.
    for (const MixSegmentView& segment : frame.segments) {
        if (segment.secondaryMains.isEmpty())
            continue;
        // The column begins after the arrow, so a point on the arrow does not pick this segment.
        // The right edge is excluded.
        const double left = frame.view.xOf(segment.startDownbeat, frame.playhead, frame.width)
            + RollLaneGeometry::kBandArrowWidth;
        if (x >= left && x < left + RollLaneGeometry::kBandTileWidth)
            return &segment;
    }
    return nullptr;
}

}  // namespace

RollPick pickRollObject(const RollFrameGeometry& frame, QPointF point,
                        const QHash<QString, QHash<QString, int>>& halves, ClipDirectoryLookup& labels)
{
    const RollLaneGeometry geometry(frame.height);
    const RollLaneHit hit = geometry.hitTest(point.y());
    const double downbeat = frame.view.downbeatAtX(point.x(), frame.playhead, frame.width);
    RollPick pick;
    // The band is settled first; laneIndex is used only for points outside it.
    if (hit.inBand) {
        const MixSegmentView* segment = bandSegmentAt(frame, point.x());
        // Rows count from 0, so row 2 needs at least three alternatives. An empty row returns the
        // untouched pick.
        if (!segment || segment->secondaryMains.size() < hit.bandRow + 1)
            return pick;
        const SecondaryMainView& alternative = segment->secondaryMains[hit.bandRow];
        SelectedRollObject object;
        object.kind = RollObjectKind::secondaryMain;
        object.compseg = segment->compsegIndex;
        object.original = alternative.originalIndex;
        // The clip is the segment's current main, while the label below names the alternative that
        // was hit.
        object.mainClip = segment->instrumentalClipId;
        object.label = labels.display(alternative.toClipId).identityLabel;
        pick = {RollPick::Outcome::select, object};
        return pick;
    }
    const QString lane = LaneIds::kAll[std::size_t(hit.laneIndex)];
    // In the main lane the downbeat alone decides; the height within the lane plays no part.
    if (lane == LaneIds::kMain) {
        const std::optional<qsizetype> index = mainSegmentAt(frame.segments, downbeat);
        if (!index)
            return pick;
        const MixSegmentView& segment = frame.segments[*index];
        SelectedRollObject object;
        object.kind = segment.isTransition ? RollObjectKind::transition : RollObjectKind::compseg;
        object.compseg = segment.compsegIndex;
        object.mainClip = segment.instrumentalClipId;
        object.label = labels.display(segment.instrumentalClipId).identityLabel;
        pick = {RollPick::Outcome::select, object};
        return pick;
    }
    // A lane without an entry in halves is passed on as null rather than as an empty table. The
    // hit test gets y measured from the top of the lane, not of the timeline.
    const auto laneHalves = halves.constFind(lane);
    const std::optional<VocalRectHit> vocal =
        findVocalRectAt(frame.segments, lane, downbeat, point.y() - geometry.laneTop(hit.laneIndex),
                        geometry.laneHeight(), laneHalves == halves.constEnd() ? nullptr : &*laneHalves);
    if (!vocal)
        return pick;
    // Without a segref there is nothing by which selectionRect() could find the vocal again, so
    // this is reported as an outcome of its own instead of a selection.
    if (!vocal->segref) {
        pick.outcome = RollPick::Outcome::unclearVocal;
        return pick;
    }
    SelectedRollObject object;
    object.kind = RollObjectKind::vocalRect;
    object.lane = lane;
    object.segref = vocal->segref;
    // Extra information for users of the selection; selectionRect() finds a vocal by lane and
    // segref and does not read it.
    object.owningCompseg = compsegIndexOwningVocal(frame.segments, lane, *vocal->segref);
    object.label = labels.display(vocal->shown.clipId).identityLabel;
    pick = {RollPick::Outcome::select, object};
    return pick;
}

std::optional<QRectF> selectionRect(const RollFrameGeometry& frame, const SelectedRollObject& object)
{
    const RollLaneGeometry geometry(frame.height);
    const double h = geometry.laneHeight();
    const auto xOf = [&](double downbeat) { return frame.view.xOf(downbeat, frame.playhead, frame.width); };
    std::optional<QRectF> rect;
    switch (object.kind) {
    case RollObjectKind::secondaryMain: {
        const MixSegmentView* segment = segmentWithIndex(frame.segments, object.compseg);
        if (!segment || !object.original)
            return std::nullopt;
        // Looks for the original index, not the row that was clicked, so the rectangle follows the
        // alternative if the list order changes.
        const auto it = std::find_if(segment->secondaryMains.begin(), segment->secondaryMains.end(),
                                     [&](const SecondaryMainView& alternative) {
                                         return alternative.originalIndex == *object.original;
                                     });
        const qsizetype row = it - segment->secondaryMains.begin();
        // An alternative can exist in the list yet lie beyond the rows the band has room for, and
        // then it has no rectangle.
        if (it == segment->secondaryMains.end() || row >= RollLaneGeometry::kBandRows)
            return std::nullopt;
        rect = QRectF(xOf(segment->startDownbeat) + RollLaneGeometry::kBandArrowWidth, geometry.bandRowTop(int(row)),
                      RollLaneGeometry::kBandTileWidth, geometry.bandTileHeight());
        break;
    }
    case RollObjectKind::vocalRect: {
        const auto laneIt = std::find(LaneIds::kAll.begin(), LaneIds::kAll.end(), object.lane.value_or(QString()));
        if (laneIt == LaneIds::kAll.end() || !object.segref)
            return std::nullopt;
        const int laneIndex = int(laneIt - LaneIds::kAll.begin());
        const QList<VocalRun> runs = VocalRuns::vocalRunGroupsForLane(frame.segments, *laneIt);
        // One matching line is enough to choose its run, and the rectangle covers the whole run
        // from start to end, not just that line.
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const VocalRun& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const VocalLineView& line) { return line.segrefId == object.segref; });
        });
        if (run == runs.end())
            return std::nullopt;
        const VocalRunSpan span = VocalRuns::runSpan(*run);
        const double left = xOf(span.start);
        rect = QRectF(left, (h + LaneLayout::kRowSpacing) * laneIndex + 2, xOf(span.end) - left, h);
        break;
    }
    // Both kinds are picked from the main lane and have the same shape, the full length of the
    // segment: one starting at downbeat 40 with 16 downbeats reaches from xOf(40) to xOf(56).
    case RollObjectKind::compseg:
    case RollObjectKind::transition: {
        const MixSegmentView* segment = segmentWithIndex(frame.segments, object.compseg);
        if (!segment)
            return std::nullopt;
        const double left = xOf(segment->startDownbeat);
        rect = QRectF(left, geometry.laneTop(2), xOf(segment->startDownbeat + segment->downbeats) - left, h);
        break;
    }
    }
    // Only the horizontal position is tested, and a partly visible rectangle is returned uncut. In
    // a frame 800 wide, one from -50 to 30 is kept whole and one from -50 to -10 is dropped.
    if (!rect || rect->right() < 0 || rect->left() > frame.width)
        return std::nullopt;
    return rect;
}
