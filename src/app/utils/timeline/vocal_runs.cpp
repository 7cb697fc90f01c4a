#include "utils/timeline/vocal_runs.h"

#include "constants/lane_ids.h"
#include "models/mix/mix_segment_view.h"
#include "models/mix/vocal_line_view.h"
#include "utils/argument_error.h"
#include "utils/real_text.h"
#include "utils/timeline/word_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Lines of one song whose references change stay one run when they meet within this.
constexpr double kSeamTolerance = 0.01;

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

VocalRun sortedByStart(const VocalRun& run)
{
    VocalRun sorted = run;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VocalLineView& a, const VocalLineView& b) { return a.startDownbeat < b.startDownbeat; });
    return sorted;
}

// Previous halves ordered by start, with the largest end seen so far, so the
// entries that overlap a span are found without walking them all.
class PreviousHalves final {
public:
    explicit PreviousHalves(const QHash<QString, SublaneHalf>& previous)
    {
        _entries.reserve(std::size_t(previous.size()));
        for (const SublaneHalf& entry : previous)
            _entries.push_back(entry);
        std::sort(_entries.begin(), _entries.end(),
                  [](const SublaneHalf& a, const SublaneHalf& b) { return a.start < b.start; });
        _maxEndSoFar.reserve(_entries.size());
        double maxEnd = -INFINITY;
        for (const SublaneHalf& entry : _entries) {
            maxEnd = std::max(maxEnd, entry.end);
            _maxEndSoFar.push_back(maxEnd);
        }
    }

    // The half of the entry overlapping [start, end) the most; the lower half between equal overlaps.
    [[nodiscard]] std::optional<int> inheritedHalf(double start, double end) const
    {
        const auto first = std::upper_bound(_maxEndSoFar.begin(), _maxEndSoFar.end(), start);
        std::optional<int> best;
        double bestOverlap = 0;
        for (auto i = std::size_t(first - _maxEndSoFar.begin()); i < _entries.size() && _entries[i].start < end; ++i) {
            const SublaneHalf& entry = _entries[i];
            const double overlap = std::min(end, entry.end) - std::max(start, entry.start);
            if (overlap <= 0)
                continue;
            if (!best || overlap > bestOverlap || (overlap == bestOverlap && entry.half < *best)) {
                best = entry.half;
                bestOverlap = overlap;
            }
        }
        return best;
    }

private:
    std::vector<SublaneHalf> _entries;
    std::vector<double> _maxEndSoFar;
};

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
            bool startsRun = previous == nullptr || previous->clipId != line.clipId;
            if (!startsRun) {
                const bool referenceChanged = previous->segrefId != line.segrefId;
                const bool unreferencedNewSegment = !previous->segrefId && !line.segrefId && j == 0;
                startsRun = (referenceChanged || unreferencedNewSegment)
                            && std::abs(line.startDownbeat - latestEnd) > kSeamTolerance;
            }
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
        if (startsRun)
            runs.append(VocalRun());
        runs.last().append(line);
    });
    return runs;
}

VocalLineView mergeVocalRun(const VocalRun& run)
{
    const VocalRun sorted = sortedByStart(run);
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
        texts.append(line.text);
        const QStringList tokens = WordLayout::splitLineTokens(line.text);
        if (tokens.isEmpty())
            continue;
        if (line.words.size() == tokens.size()) {
            words.append(line.words);
            qualitySum += line.wordQuality;
            ++timedLines;
        } else {
            words.append(WordLayout::evenDivision(tokens, line.startDownbeat, line.endDownbeat));
        }
    }
    merged.text = texts.join(QLatin1Char(' '));
    if (timedLines > 0) {
        merged.words = std::move(words);
        merged.wordQuality = qualitySum / timedLines;
    }
    return merged;
}

VocalLineView shownLine(const VocalRun& run)
{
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
    // The shown line starts with the first of the earliest lines, as a stable sort would put it.
    const VocalLineView* earliest = lines.front();
    double end = earliest->endDownbeat;
    for (const VocalLineView* line : lines) {
        if (line->startDownbeat < earliest->startDownbeat)
            earliest = line;
        end = std::max(end, line->endDownbeat);
    }
    return {vocalRunKey(*earliest), earliest->startDownbeat, end};
}

QString vocalRunKeyFor(const QString& clipId, const std::optional<QString>& segrefId, double startDownbeat)
{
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
        if (line.startDownbeat <= downbeat && line.endDownbeat >= downbeat)
            return line.segrefId;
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
    for (const VocalLineView& line : run) {
        if (line.segrefId && line.lineIndex && line.startDownbeat <= downbeat && line.endDownbeat >= downbeat)
            return line;
    }
    return std::nullopt;
}

QHash<QString, SublaneHalf> assignSublaneHalves(const QHash<QString, SublaneHalf>& previous, const QList<VocalRunSpan>& runs)
{
    const PreviousHalves previousHalves(previous);
    QHash<QString, SublaneHalf> result;
    result.reserve(runs.size());
    int precedingHalf = 1;
    std::optional<double> precedingEnd;
    for (const VocalRunSpan& run : runs) {
        std::optional<int> half;
        if (const auto known = previous.constFind(run.key); known != previous.constEnd()) {
            half = known->half;
        } else if (const std::optional<int> inherited = previousHalves.inheritedHalf(run.start, run.end)) {
            if (*inherited != precedingHalf || !precedingEnd || run.start >= *precedingEnd)
                half = inherited;
        }
        const int chosen = half.value_or(1 - precedingHalf);
        result.insert(run.key, SublaneHalf{chosen, run.start, run.end});
        precedingHalf = chosen;
        precedingEnd = run.end;
    }
    return result;
}

}  // namespace VocalRuns
