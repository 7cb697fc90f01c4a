/*
 * Turns the timeline's height into row positions, and points back into rows. The lane height is
 * worked out once at construction, and the other positions derive from it or from the full height.
 * A band lookup first sorts y through the plain hit test, then converts x to a downbeat through
 * the viewport and walks the segments. Finding the main segment at a downbeat needs no geometry,
 * only the segments' spans.
 */
#include "utils/timeline/roll_lane_geometry.h"

#include "constants/lane_layout.h"
#include "models/mix/mix_segment_view.h"
#include "utils/timeline/roll_viewport.h"

#include <algorithm>
#include <cmath>

namespace {

// A vocal half starts this far below its row's top and leaves 2 px between the halves.
constexpr double kHalfInset = 3;
constexpr double kHalfGap = 2;
// The inset above, the gap, and 3 px left below: 3 + 2 + 3. A lane 48 px high gets halves of 20
// px, at 3 to 23 and 25 to 45.
constexpr double kHalvesChrome = 8;

}  // namespace

RollLaneGeometry::RollLaneGeometry(double height)
    : _height(height)
    , _laneHeight(pianoRollLaneHeight(height))
{
}

double RollLaneGeometry::laneTop(int laneIndex) const
{
    return laneRowTop(_height, laneIndex);
}

double RollLaneGeometry::bandTop() const
{
    return topLaneBandsHeight(_height);
}

double RollLaneGeometry::bandTileHeight() const
{
    return secondaryTileHeight(_laneHeight);
}

double RollLaneGeometry::bandRowTop(int row) const
{
    return bandTop() + row * (bandTileHeight() + LaneLayout::kTileGap);
}

double RollLaneGeometry::halfHeight() const
{
    return (_laneHeight - kHalvesChrome) / 2;
}

double RollLaneGeometry::halfOffset(int half) const
{
    return kHalfInset + half * (halfHeight() + kHalfGap);
}

RollLaneHit RollLaneGeometry::hitTest(double y) const
{
    RollLaneHit hit;
    if (y >= bandTop()) {
        hit.inBand = true;
        // The gap under a tile counts as part of that tile's row. The clamp keeps a y below the
        // last row in row 2.
        const double row = std::floor((y - bandTop()) / (bandTileHeight() + LaneLayout::kTileGap));
        hit.bandRow = int(std::clamp(row, 0.0, double(kBandRows - 1)));
        return hit;
    }
    const double pitch = _laneHeight + LaneLayout::kRowSpacing;
    // The spacing under a lane belongs to the lane above it and so falls in its lower half; a
    // negative y gives lane 0, upper half.
    hit.laneIndex = y < pitch ? 0 : (y < 2 * pitch ? 1 : 2);
    hit.half = y - laneTop(hit.laneIndex) >= _laneHeight / 2 ? 1 : 0;
    return hit;
}

std::optional<RollBandHit> RollLaneGeometry::bandTileAt(const QList<MixSegmentView>& segments, double x, double y,
                                                        const RollViewport& view, double playhead, double width) const
{
    const RollLaneHit hit = hitTest(y);
    if (!hit.inBand)
        return std::nullopt;
    const double ppd = view.pixelsPerDownbeat();
    const double downbeat = view.downbeatAtX(x, playhead, width);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const MixSegmentView& segment = segments[i];
        if (segment.secondaryMains.isEmpty() || segment.startDownbeat + segment.downbeats <= playhead)
            continue;
        // Tiles have a fixed pixel width, so their extent in downbeats shrinks as the zoom grows.
        // At 200 px per downbeat, a segment starting at 10 has its tiles from 10.14 up to 11.64.
        const double from = segment.startDownbeat + kBandArrowWidth / ppd;
        const double to = segment.startDownbeat + (kBandArrowWidth + kBandTileWidth) / ppd;
        if (downbeat < from || downbeat >= to)
            continue;
        if (segment.secondaryMains.size() > hit.bandRow)
            return RollBandHit{i, hit.bandRow};
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<qsizetype> mainSegmentAt(const QList<MixSegmentView>& segments, double downbeat)
{
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const MixSegmentView& segment = segments[i];
        if (segment.startDownbeat <= downbeat && downbeat < segment.startDownbeat + segment.downbeats)
            return i;
    }
    return std::nullopt;
}
