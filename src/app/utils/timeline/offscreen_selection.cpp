/*
 * Answers the two "what comes next" questions by walking the whole list, with no sorting and no
 * kept state. The overloads that take `now` first collect the occupied songs and pass them to the
 * overloads that take a set, so a caller needing both answers can work out the set once. Each
 * search keeps the best candidate so far and replaces it only when a later one sorts strictly
 * before it.
 */
#include "utils/timeline/offscreen_selection.h"

#include "models/mix/mix_segment_view.h"

#include <tuple>

namespace {

bool onScreenOrPlaying(double start, double end, double now, double windowStart, double windowEnd)
{
    // Touching counts at both window edges, so a span ending exactly at `windowStart` is on
    // screen, but one ending exactly at `now` has stopped playing.
    const bool touchesWindow = end >= windowStart && start <= windowEnd;
    const bool holdsNow = start <= now && end > now;
    return touchesWindow || holdsNow;
}

}  // namespace

namespace OffscreenSelection {

QSet<QString> occupiedClipIds(const QList<MixSegmentView>& segments, double now, double windowStart, double windowEnd)
{
    QSet<QString> occupied;
    for (const MixSegmentView& segment : segments) {
        if (onScreenOrPlaying(segment.startDownbeat, segment.startDownbeat + segment.downbeats, now, windowStart, windowEnd))
            occupied.insert(segment.instrumentalClipId);
        // All three kinds of vocal line occupy their songs, although only section lines are
        // offered by the search below.
        for (const QList<VocalLineView>* lines : {&segment.mainVocalLines, &segment.sectionVocalLines, &segment.lineVocalLines}) {
            for (const VocalLineView& line : *lines) {
                if (onScreenOrPlaying(line.startDownbeat, line.endDownbeat, now, windowStart, windowEnd))
                    occupied.insert(line.clipId);
            }
        }
    }
    return occupied;
}

std::optional<OffscreenSectionTarget> nextOffscreenSectionClip(const QList<MixSegmentView>& segments, double now,
                                                               double windowStart, double windowEnd)
{
    return nextOffscreenSectionClip(segments, occupiedClipIds(segments, now, windowStart, windowEnd), windowEnd);
}

std::optional<OffscreenSectionTarget> nextOffscreenSectionClip(const QList<MixSegmentView>& segments,
                                                               const QSet<QString>& occupied, double windowEnd)
{
    const MixSegmentView* bestSegment = nullptr;
    const VocalLineView* best = nullptr;
    for (const MixSegmentView& segment : segments) {
        for (const VocalLineView& line : segment.sectionVocalLines) {
            // Written as a negated comparison so that an unordered start is skipped too; a plain
            // `<=` would let it through.
            if (!(line.startDownbeat > windowEnd) || occupied.contains(line.clipId))
                continue;
            // `<=` keeps the held line on a full tie, so the first in list order wins. For equal
            // starts, compseg index 3 beats 5, and the clip id decides only when both are equal.
            if (best && std::tie(best->startDownbeat, bestSegment->compsegIndex, best->clipId)
                            <= std::tie(line.startDownbeat, segment.compsegIndex, line.clipId))
                continue;
            best = &line;
            bestSegment = &segment;
        }
    }
    if (!best)
        return std::nullopt;
    // `bestSegment` is set together with `best`, so it is not null here.
    return OffscreenSectionTarget{best->clipId, bestSegment->compsegIndex, best->startDownbeat, best->segrefId};
}

std::optional<qsizetype> nextOffscreenMainTransition(const QList<MixSegmentView>& segments, double now,
                                                     double windowStart, double windowEnd)
{
    return nextOffscreenMainTransition(segments, occupiedClipIds(segments, now, windowStart, windowEnd), windowEnd);
}

std::optional<qsizetype> nextOffscreenMainTransition(const QList<MixSegmentView>& segments,
                                                     const QSet<QString>& occupied, double windowEnd)
{
    std::optional<qsizetype> best;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const MixSegmentView& segment = segments[i];
        // Plain segments without alternatives are passed over, though they still count towards the
        // occupied songs.
        if (!(segment.startDownbeat > windowEnd) || (!segment.isTransition && segment.secondaryMains.isEmpty()))
            continue;
        if (occupied.contains(nextMainClipOf(segment)))
            continue;
        if (best) {
            const MixSegmentView& held = segments[*best];
            // Segments equal in start and compseg index keep the earlier list position.
            if (std::tie(held.startDownbeat, held.compsegIndex) <= std::tie(segment.startDownbeat, segment.compsegIndex))
                continue;
        }
        best = i;
    }
    return best;
}

QString nextMainClipOf(const MixSegmentView& segment)
{
    if (segment.isTransition)
        return segment.toClipId.value_or(segment.instrumentalClipId);
    return segment.instrumentalClipId;
}

}  // namespace OffscreenSelection
