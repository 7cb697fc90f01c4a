/*
 * Finds the songs in two walks over the segments: the first stops at the segment covering the
 * downbeat, the second goes by the vocal lines' own ranges, whichever segment lists them.
 */
#include "models/mix/now_playing.h"

namespace {

std::optional<QString> firstCovering(const QList<VocalLineView>& lines, double downbeat)
{
    for (const VocalLineView& line : lines) {
        // With lines from 0 to 16 and from 16 to 32, downbeat 16 matches only the second.
        if (line.startDownbeat <= downbeat && downbeat < line.endDownbeat)
            return line.clipId;
    }
    return std::nullopt;
}

}  // namespace

NowPlaying NowPlaying::from(const QList<MixSegmentView>& segments, double downbeat)
{
    NowPlaying playing;
    for (const MixSegmentView& segment : segments) {
        if (segment.startDownbeat <= downbeat && downbeat < segment.startDownbeat + segment.downbeats) {
            // Throughout a transition the song it leads to counts as playing; without a `toClipId`
            // the segment's own song is used.
            playing.mainClipId = segment.isTransition && segment.toClipId ? *segment.toClipId
                                                                          : segment.instrumentalClipId;
            break;
        }
    }
    // A later segment's match replaces an earlier one's; the walk ends once both are known.
    for (const MixSegmentView& segment : segments) {
        if (std::optional<QString> vocals = firstCovering(segment.sectionVocalLines, downbeat))
            playing.vocalsClipId = std::move(vocals);
        if (std::optional<QString> line = firstCovering(segment.lineVocalLines, downbeat))
            playing.lineClipId = std::move(line);
        if (playing.vocalsClipId && playing.lineClipId)
            break;
    }
    return playing;
}
