/*
 * Works out what the ruler draws for a view, with no state of its own. The scale picks the tick
 * spacing and the tempo the minute spacing; each mark's downbeat then becomes an x from the left
 * edge and is kept only if it lies within the bar. Labels have a tighter right limit than their
 * lines, so a line can appear without its label.
 */
#include "utils/timeline/ruler_scale.h"

#include "models/mix/mix_segment_view.h"

#include <algorithm>
#include <cmath>

namespace {


}  // namespace

namespace RulerScale {

int tickSpacing(double pixelsPerDownbeat)
{
    // At 20 px per downbeat, spacings 1 and 2 give 20 and 40 px, and 4 is the first to reach 72
    // with 80 px.
    for (int spacing = 1; spacing <= kMaxTickSpacing; spacing *= 2) {
        if (spacing * pixelsPerDownbeat >= kMinTickGap)
            return spacing;
    }
    return kMaxTickSpacing;
}

double minuteSpacing(double bpm)
{
    // At 120 bpm a minute lasts 120 / 4 = 30 downbeats.
    return bpm > 0 ? bpm / kBeatsPerDownbeat : 0.0;
}

QList<double> boundariesFor(const QList<double>& boundaries, const QList<MixSegmentView>& segments)
{
    if (!boundaries.isEmpty())
        return boundaries;
    QList<double> starts;
    starts.reserve(segments.size());
    for (const MixSegmentView& segment : segments)
        starts.append(segment.startDownbeat);
    return starts;
}

RulerMarks marksFor(double left, double pixelsPerDownbeat, double width, double bpm, const QList<double>& boundaries)
{
    RulerMarks marks;
    const double p = pixelsPerDownbeat;
    const double right = left + width / p;
    const int t = tickSpacing(p);
    marks.tickSpacing = t;
    // Starts at the first multiple of the spacing at or after the left edge, so ticks keep their
    // downbeats while the view scrolls.
    for (double d = std::ceil(left / t) * t; d <= right; d += t) {
        const double x = (d - left) * p;
        if (x >= 0 && x <= width)
            marks.ticks.append(x);
        if (x >= 0 && x <= width - kLabelRightMargin)
            marks.downbeatLabels.append({QString::number(qint64(d) + 0), x});
    }

    const double m = minuteSpacing(bpm);
    marks.minuteSpacing = m;
    if (m > 0) {
        // No mark at the start of the mix: minute 0 is left out.
        for (qint64 i = std::max<qint64>(1, qint64(std::ceil(left / m))); double(i) * m <= right; ++i) {
            // Multiplied out from the minute's index, so rounding errors do not add up along the
            // mix.
            const double x = (double(i) * m - left) * p;
            if (x >= 0 && x <= width)
                marks.minuteLines.append({i, x});
            if (x >= 0 && x <= width - kMinuteLabelRightMargin)
                marks.minuteLabels.append({i, x});
        }
    }

    for (const double boundary : boundaries) {
        const double x = (boundary - left) * p;
        if (x >= 0 && x <= width)
            marks.boundaries.append(x);
    }
    return marks;
}

}  // namespace RulerScale
