/*
 * Finds the vocal run under a point of a lane row, and the segment that owns a vocal line. The
 * lane's runs are grouped anew on each lookup, and those whose shown line holds the downbeat
 * become candidates. The vertical position matters only when several overlap and their halves are
 * known.
 */
#include "utils/timeline/vocal_rect_hit.h"

#include "models/mix/mix_segment_view.h"
#include "utils/timeline/vocal_runs.h"

namespace {

struct Candidate {
    // Points into the list of runs, which must stay alive and unchanged while candidates are in
    // use.
    const VocalRun* run;
    VocalLineView shown;
};

}  // namespace

std::optional<VocalRectHit> findVocalRectAt(const QList<MixSegmentView>& segments, const QString& laneId,
                                            double downbeat, double yInLane, double laneHeight,
                                            const QHash<QString, int>* halves)
{
    const QList<VocalRun> runs = VocalRuns::vocalRunGroupsForLane(segments, laneId);
    QList<Candidate> hits;
    for (const VocalRun& run : runs) {
        VocalLineView shown = VocalRuns::shownLine(run);
        if (shown.startDownbeat <= downbeat && downbeat <= shown.endDownbeat)
            hits.append({&run, std::move(shown)});
    }
    if (hits.isEmpty())
        return std::nullopt;
    // Stays the choice when no candidate is known to be drawn in the point's half.
    const Candidate* chosen = &hits.front();
    if (hits.size() > 1 && halves && !halves->isEmpty()) {
        const int half = yInLane >= laneHeight / 2 ? 1 : 0;
        for (const Candidate& hit : hits) {
            const QString key = VocalRuns::vocalRunKeyFor(hit.shown.clipId, hit.shown.segrefId, hit.shown.startDownbeat);
            // A key without an entry yields -1, which matches neither half.
            if (halves->value(key, -1) == half) {
                chosen = &hit;
                break;
            }
        }
    }
    // The line and segref are looked up at the point's downbeat, since a merged run can hold
    // several lines; the shown line stands for the whole run.
    return VocalRectHit{VocalRuns::addressableLineAt(*chosen->run, downbeat), chosen->shown,
                        VocalRuns::segrefIdAt(*chosen->run, downbeat)};
}

std::optional<qint64> compsegIndexOwningVocal(const QList<MixSegmentView>& segments, const QString& laneId,
                                              const QString& segref)
{
    for (const MixSegmentView& segment : segments) {
        const QList<VocalLineView>& lines =
            laneId == QStringLiteral("line") ? segment.lineVocalLines : segment.sectionVocalLines;
        for (const VocalLineView& line : lines) {
            if (line.segrefId == segref)
                return segment.compsegIndex;
        }
    }
    return std::nullopt;
}
