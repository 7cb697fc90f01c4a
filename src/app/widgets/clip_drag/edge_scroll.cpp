/*
 * Maps the pointer's depth in an edge band to a speed that grows linearly towards the edge, with
 * band and speeds scaled to the list's height.
 */
#include "widgets/clip_drag/edge_scroll.h"

#include <algorithm>

namespace EdgeScroll {

namespace {

constexpr double kReferenceHeight = 400;
constexpr double kBand = 48;
constexpr double kSlowest = 90;
constexpr double kFastest = 900;

double lerp(double slowest, double fastest, double t)
{
    return slowest + (fastest - slowest) * std::clamp(t, 0.0, 1.0);
}

}  // namespace

double scaleFor(double height)
{
    return std::clamp(height / kReferenceHeight, 0.05, 1.0);
}

double bandFor(double height)
{
    // A list 200 high has a band of 24. The limit of a third matters only below 7.2 px, where the
    // smallest scale would make the bands too thick.
    return std::min(kBand * scaleFor(height), height / 3);
}

std::optional<double> velocity(double top, double bottom, double pointerY)
{
    const double height = bottom - top;
    if (height <= 0 || pointerY < top || pointerY > bottom)
        return std::nullopt;
    const double band = bandFor(height);
    if (band <= 0)
        return std::nullopt;
    const double scale = scaleFor(height);
    const double slowest = kSlowest * scale;
    const double fastest = kFastest * scale;
    // In a list from 0 to 400, a pointer at 24 is halfway into the band and gives -495 px/s.
    if (pointerY < top + band)
        return -lerp(slowest, fastest, (top + band - pointerY) / band);
    if (pointerY > bottom - band)
        return lerp(slowest, fastest, (pointerY - (bottom - band)) / band);
    return std::nullopt;
}

}  // namespace EdgeScroll
