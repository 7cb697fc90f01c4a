/*
 * Walks the segments in list order and answers from the first whose half-open span holds the
 * position, so a shared edge belongs to the later segment.
 */
#include "utils/timeline/instantaneous_bpm.h"

#include "models/mix/mix_segment_view.h"

#include <algorithm>

double instantaneousBpm(const QList<MixSegmentView>& segments, double downbeat, double fallbackBpm)
{
    for (const MixSegmentView& segment : segments) {
        if (!(segment.startDownbeat <= downbeat && downbeat < segment.startDownbeat + segment.downbeats))
            continue;
        if (segment.isTransition && segment.fromBpm && segment.toBpm && segment.downbeats > 0) {
            // From 120 to 130 over 8 downbeats starting at 16, position 20 gives 0.5 and so 125.
            const double progress = std::clamp((downbeat - segment.startDownbeat) / segment.downbeats, 0.0, 1.0);
            return *segment.fromBpm + (*segment.toBpm - *segment.fromBpm) * progress;
        }
        return segment.bpm > 0 ? segment.bpm : fallbackBpm;
    }
    return fallbackBpm;
}
