/*
 * Splits a lane's lines into runs, names and measures each run, merges it into one shown line and
 * assigns it a half. `groupVocalRuns` alone decides where runs start, and the copying variant just
 * follows its flags. Merging finds the first line with a stable sort while `RunExtent` finds it
 * with a strict comparison; the two must agree, or a key made without merging would differ from
 * the shown line's key.
 */
#include "utils/timeline/vocal_runs.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "models/mix/vocal_line_view.h"
#include "utils/argument_error.h"
#include "utils/real_text.h"
#include "utils/timeline/sublane_half_chooser.h"
#include "utils/timeline/word_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Lines of one song whose references change stay one run when they meet within this.
constexpr double kSeamTolerance = 0.01;

// Any id other than main or section falls through to the line lane, so `checkLane` has to come
// first.
const QList<VocalLineView>& requireLane(const MixSegmentView& segment, const QString& laneId)
{
    if (laneId == LaneIds::kMain)
        return segment.mainVocalLines;
    if (laneId == LaneIds::kSection)
        return segment.sectionVocalLines;
    return segment.lineVocalLines;
}

void checkLane(const QString& laneId)
{
    if (laneId == LaneIds::kMain || laneId == LaneIds::kSection || laneId == LaneIds::kLine)
        return;
    throw ArgumentError(QStringLiteral("laneType"), laneId,
                        QStringLiteral("unknown vocal lane — expected one of %1, %2, %3")
                            .arg(LaneIds::kMain, LaneIds::kSection, LaneIds::kLine));
}

// Texts decoded from one document share their data, so most equal ids are the same data.
bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent references count as equal; an absent and a present one do not.
    return a && b ? sameText(*a, *b) : a.has_value() == b.has_value();
}

VocalRun sortedByStart(const VocalRun& run)
{
    VocalRun sorted = run;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VocalLineView& a, const VocalLineView& b) { return a.startDownbeat < b.startDownbeat; });
    return sorted;
}

}  // namespace

namespace VocalRuns {

void groupVocalRuns(const QList<MixSegmentView>& segments, const QString& laneId,
                    const std::function<void(const VocalLineView& line, bool startsRun)>& onLine)
{
    checkLane(laneId);
    if (laneId == LaneIds::kLine) {
        for (const MixSegmentView& segment : segments) {
            for (const VocalLineView& line : segment.lineVocalLines)
                onLine(line, true);
        }
        return;
    }

    const VocalLineView* previous = nullptr;  // the current run's last line
    double latestEnd = 0;                     // the latest end among the current run's lines
    for (const MixSegmentView& segment : segments) {
        const QList<VocalLineView>& lines = requireLane(segment, laneId);
        for (qsizetype j = 0; j < lines.size(); ++j) {
            const VocalLineView& line = lines[j];
            bool startsRun = previous == nullptr || !sameText(previous->clipId, line.clipId);
            if (!startsRun) {
                const bool referenceChanged = !sameText(previous->segrefId, line.segrefId);
                // Absent references compare equal, so crossing into another segment has to be
                // noticed by its first line instead.
                const bool unreferencedNewSegment = !previous->segrefId && !line.segrefId && j == 0;
                // The seam is tested only at a change of reference or segment; otherwise a gap of
                // any length stays inside the run. After a latest end of 12.0, a changed reference
                // starting at 12.005 joins the run, while one at 12.5 or, overlapping, at 11.5
                // starts a new one.
                startsRun = (referenceChanged || unreferencedNewSegment)
                            && std::abs(line.startDownbeat - latestEnd) > kSeamTolerance;
            }
            // The latest end may belong to an earlier line: after [0, 8] and [2, 4], a seamless
            // continuation starts at 8, not 4.
            latestEnd = startsRun ? line.endDownbeat : std::max(latestEnd, line.endDownbeat);
            previous = &line;
            onLine(line, startsRun);
        }
    }
}

QList<VocalRun> vocalRunGroupsForLane(const QList<MixSegmentView>& segments, const QString& laneId)
{
    QList<VocalRun> runs;
    groupVocalRuns(segments, laneId, [&runs](const VocalLineView& line, bool startsRun) {
        // The first line of a lane is always flagged, so `runs.last()` has a run to append to.
        if (startsRun)
            runs.append(VocalRun());
        runs.last().append(line);
    });
    return runs;
}

VocalLineView mergeVocalRun(const VocalRun& run)
{
    // The run must not be empty, since the first sorted line supplies the identity and start of
    // the merged one.
    const VocalRun sorted = sortedByStart(run);
    // Only the fields set below carry over. The line index is not among them, as a merged line
    // stands for several.
    VocalLineView merged;
    const VocalLineView& first = sorted.first();
    merged.clipId = first.clipId;
    merged.lane = first.lane;
    merged.segrefId = first.segrefId;
    merged.startDownbeat = first.startDownbeat;
    merged.endDownbeat = first.endDownbeat;
    QStringList texts;
    texts.reserve(sorted.size());
    QList<WordTiming> words;
    double qualitySum = 0;
    int timedLines = 0;
    for (const VocalLineView& line : sorted) {
        merged.endDownbeat = std::max(merged.endDownbeat, line.endDownbeat);
        const QString text = line.text.toQString();
        texts.append(text);
        const QStringList tokens = WordLayout::splitLineTokens(text);
        // A line without words still takes part in the joined text and the span, but adds no
        // timings.
        if (tokens.isEmpty())
            continue;
        // Timings pair with words by position, so they are usable only when the counts match.
        // Otherwise the line gets estimated timings, which keep the merged list in step with the
        // joined text.
        if (line.words.size() == tokens.size()) {
            words.append(line.words.toList());
            qualitySum += line.wordQuality;
            ++timedLines;
        } else {
            words.append(WordLayout::evenDivision(tokens, line.startDownbeat, line.endDownbeat));
        }
    }
    merged.text = texts.join(QLatin1Char(' '));
    // Estimates alone are discarded. The quality is averaged over the lines with real timings: 0.8
    // and 0.6 beside an estimated third line give 0.7.
    if (timedLines > 0) {
        merged.words = std::move(words);
        merged.wordQuality = qualitySum / timedLines;
    }
    return merged;
}

VocalLineView shownLine(const VocalRun& run)
{
    // A single line is returned unmerged and so keeps its line index and its own timings.
    return run.size() == 1 ? run.first() : mergeVocalRun(run);
}

VocalRunSpan runSpan(const VocalRun& run)
{
    QList<const VocalLineView*> lines;
    lines.reserve(run.size());
    for (const VocalLineView& line : run)
        lines.append(&line);
    return runSpan(std::span<const VocalLineView* const>(lines.constData(), std::size_t(lines.size())));
}

VocalRunSpan runSpan(std::span<const VocalLineView* const> lines)
{
    // At least one line is required, because `first` stays null until something is added.
    RunExtent extent;
    for (const VocalLineView* line : lines)
        extent.add(*line);
    return {vocalRunKey(*extent.first), extent.first->startDownbeat, extent.end};
}

void RunExtent::add(const VocalLineView& line)
{
    // The shown line starts with the first of the earliest lines, as a stable sort would put it.
    if (!first) {
        first = &line;
        end = line.endDownbeat;
        return;
    }
    if (line.startDownbeat < first->startDownbeat)
        first = &line;
    end = std::max(end, line.endDownbeat);
}

QString vocalRunKeyFor(const QString& clipId, const std::optional<QString>& segrefId, double startDownbeat)
{
    // A referenced run keeps its key when its start moves; an unreferenced one gets a new key.
    if (segrefId)
        return QStringLiteral("seg:") + *segrefId;
    return clipId + QLatin1Char('@') + realText(startDownbeat);
}

QString vocalRunKey(const VocalLineView& line)
{
    return vocalRunKeyFor(line.clipId, line.segrefId, line.startDownbeat);
}

std::optional<QString> vocalLineKey(const VocalLineView& line)
{
    if (!line.lineIndex || !line.segrefId)
        return std::nullopt;
    return vocalRunKey(line) + QStringLiteral("#line") + QString::number(*line.lineIndex);
}

std::optional<QString> segrefIdAt(const VocalRun& run, double downbeat)
{
    const VocalLineView* nearest = nullptr;
    double nearestDistance = INFINITY;
    for (const VocalLineView& line : run) {
        if (!line.segrefId)
            continue;
        // Both ends are inclusive, so where two lines meet at `downbeat` the earlier in the list
        // wins.
        if (line.startDownbeat <= downbeat && line.endDownbeat >= downbeat)
            return line.segrefId;
        // For downbeat 10, a line ending at 8 is 2 away and one starting at 11 is 1 away, so the
        // second is chosen.
        const double distance = line.endDownbeat < downbeat ? downbeat - line.endDownbeat : line.startDownbeat - downbeat;
        if (distance < nearestDistance) {
            nearest = &line;
            nearestDistance = distance;
        }
    }
    return nearest ? nearest->segrefId : std::nullopt;
}

std::optional<VocalLineView> addressableLineAt(const VocalRun& run, double downbeat)
{
    // Unlike `segrefIdAt`, there is no fallback to the nearest line.
    for (const VocalLineView& line : run) {
        if (line.segrefId && line.lineIndex && line.startDownbeat <= downbeat && line.endDownbeat >= downbeat)
            return line;
    }
    return std::nullopt;
}

QHash<QString, SublaneHalf> assignSublaneHalves(const QHash<QString, SublaneHalf>& previous, const QList<VocalRunSpan>& runs)
{
    // The previous halves come out of a hash, so they reach the chooser in no particular order.
    SublaneHalfChooser chooser(std::vector<SublaneHalf>(previous.cbegin(), previous.cend()));
    QHash<QString, SublaneHalf> result;
    result.reserve(runs.size());
    // One chooser serves the whole loop, so the runs should be passed in the same order from build
    // to build.
    for (const VocalRunSpan& run : runs) {
        const auto known = previous.constFind(run.key);
        const int half = chooser.next(known != previous.constEnd() ? std::optional<int>(known->half) : std::nullopt,
                                      run.start, run.end);
        // When runs share a key, the last one's half and span replace those before it.
        result.insert(run.key, SublaneHalf{half, run.start, run.end});
    }
    return result;
}

}  // namespace VocalRuns
