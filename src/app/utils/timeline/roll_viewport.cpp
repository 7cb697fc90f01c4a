/*
 * Converts between downbeats and pixels and derives new views from the current one. Both
 * conversions go through the left edge, which is computed from the playhead while following and is
 * the stored value otherwise. Zooming and dragging start from that effective edge, so leaving the
 * follow view causes no jump. The playhead and width passed in must therefore be the ones the view
 * is drawn with.
 */
#include "utils/timeline/roll_viewport.h"

#include "utils/argument_error.h"
#include "utils/real_text.h"

#include <algorithm>

namespace {

// What a fit leaves free on each side, as a share of the width.
constexpr double kFitMarginShare = 0.05;
constexpr double kFitFillShare = 1 - 2 * kFitMarginShare;
// How far past the mix end a drag may go: the end stays at 90 % of the width.
constexpr double kDragEndShare = 0.9;

double clampedZoom(double zoom)
{
    return std::clamp(zoom, RollViewport::kMinZoom, RollViewport::kMaxZoom);
}

}  // namespace

RollViewport::RollViewport(double zoom, bool follow, double left)
    : _zoom(zoom)
    , _follow(follow)
    , _left(left)
{
}

double RollViewport::leftDownbeat(double playhead, double width) const
{
    if (_follow)
        return playhead - kFollowPlayheadShare * width / pixelsPerDownbeat();
    return _left;
}

double RollViewport::xOf(double downbeat, double playhead, double width) const
{
    return (downbeat - leftDownbeat(playhead, width)) * pixelsPerDownbeat();
}

double RollViewport::downbeatAtX(double x, double playhead, double width) const
{
    return leftDownbeat(playhead, width) + x / pixelsPerDownbeat();
}

RollViewport RollViewport::zoomedAt(double x, double playhead, double width, double requestedZoom) const
{
    const double zoom = clampedZoom(requestedZoom);
    const double anchor = downbeatAtX(x, playhead, width);
    // Solves for the left edge that puts the anchor back under x. With left 10, zoom 1 and x 400
    // the anchor is 12; at zoom 2 the new left is 12 - 400 / 400 = 11.
    return {zoom, false, anchor - x / (kPixelsPerDownbeatAtZoom1 * zoom)};
}

RollViewport RollViewport::draggedBy(double dx, double mixEnd, double playhead, double width) const
{
    const double span = visibleSpan(width);
    const double lower = -kFollowPlayheadShare * span;
    // A short mix would put the upper limit below the lower one, which std::clamp does not allow.
    // With a span of 5 and a mix end of 2, 2 - 4.5 = -2.5 is raised to -0.5, and the view cannot
    // move.
    const double upper = std::max(lower, mixEnd - kDragEndShare * span);
    const double left = std::clamp(leftDownbeat(playhead, width) - dx / pixelsPerDownbeat(), lower, upper);
    return {_zoom, false, left};
}

RollViewport RollViewport::fittedTo(double start, double end, double width) const
{
    // Written as a negation so that a NaN bound is refused too.
    if (!(end - start > 0)) {
        throw ArgumentError(QStringLiteral("end"), realText(end),
                            QStringLiteral("fittedTo: span must be positive, got %1..%2").arg(realText(start), realText(end)));
    }
    const double zoom = clampedZoom(kFitFillShare * width / ((end - start) * kPixelsPerDownbeatAtZoom1));
    return {zoom, false, start - kFitMarginShare * width / (kPixelsPerDownbeatAtZoom1 * zoom)};
}

RollViewport RollViewport::glideFrame(double startLeft, double startZoom, double playhead, double width, double t)
{
    if (t >= 1)
        return followView();
    const double progress = std::max(t, 0.0);
    // Worked out from the playhead given for this frame, so the glide closes in on a moving
    // playhead and meets the follow view at its end.
    const double targetLeft = playhead - kFollowPlayheadShare * width / kPixelsPerDownbeatAtZoom1;
    return {startZoom + (1 - startZoom) * progress, false, startLeft + (targetLeft - startLeft) * progress};
}
