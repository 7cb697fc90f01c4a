#pragma once

#include "utils/timeline/sublane_half.h"
#include "utils/timeline/vocal_run_span.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <span>

struct MixSegmentView;
struct VocalLineView;

// A stretch of consecutive lyric lines of one song in one vocal lane.
using VocalRun = QList<VocalLineView>;

namespace VocalRuns {

// The runs of a lane ("main", "section" or "line") in segment and list order.
// In the line lane every line is a run; elsewhere lines of one song share a
// run while their segment reference continues, or while the song goes on
// seamlessly (within 0.01 downbeat) into a new reference or segment. Raises
// `ArgumentError` (name "laneType") for any other lane id.
[[nodiscard]] QList<VocalRun> vocalRunGroupsForLane(const QList<MixSegmentView>& segments, const QString& laneId);
// The same grouping without copying: every line of the lane in run order,
// flagged where it starts a new run. Raises like `vocalRunGroupsForLane`.
void groupVocalRuns(const QList<MixSegmentView>& segments, const QString& laneId,
                    const std::function<void(const VocalLineView& line, bool startsRun)>& onLine);
// One line standing for a run of two or more: its lines' texts joined in
// start order, its words timed only when some line had real timings.
[[nodiscard]] VocalLineView mergeVocalRun(const VocalRun& run);
// The line a run is shown as: its only line, or the merge of its lines.
[[nodiscard]] VocalLineView shownLine(const VocalRun& run);
// The shown line's key and span, without merging the texts.
[[nodiscard]] VocalRunSpan runSpan(const VocalRun& run);
[[nodiscard]] VocalRunSpan runSpan(std::span<const VocalLineView* const> lines);
// The line a run's shown line starts with (the first of its earliest lines)
// and the latest end among its lines, gathered line by line in run order.
struct RunExtent {
    const VocalLineView* first = nullptr;
    double end = 0;

    void add(const VocalLineView& line);
};

// "seg:" + the segment reference, else clip id + "@" + start ("abc@12.0").
[[nodiscard]] QString vocalRunKeyFor(const QString& clipId, const std::optional<QString>& segrefId, double startDownbeat);
[[nodiscard]] QString vocalRunKey(const VocalLineView& line);
// Run key + "#line" + line index; none without a segment reference or line index.
[[nodiscard]] std::optional<QString> vocalLineKey(const VocalLineView& line);

// The segment reference of the line at `downbeat`, else of the nearest line
// (the earlier one between equally near); none when no line has one.
[[nodiscard]] std::optional<QString> segrefIdAt(const VocalRun& run, double downbeat);
// The first line with both ids that holds `downbeat`.
[[nodiscard]] std::optional<VocalLineView> addressableLineAt(const VocalRun& run, double downbeat);

// The half of each run, stable from one build to the next: a known key keeps
// its half, a new key takes over the half of the previous run it overlaps
// most (unless that would stack it on the run just before it), and the rest
// alternate 0, 1, 0, …. Holds only the runs passed in.
[[nodiscard]] QHash<QString, SublaneHalf> assignSublaneHalves(const QHash<QString, SublaneHalf>& previous,
                                                             const QList<VocalRunSpan>& runs);

}  // namespace VocalRuns
