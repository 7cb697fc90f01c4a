/*
 * Resolves a selection against the current list of segments by searching it afresh on each call,
 * with nothing cached. A part or transition is found by its compseg index, an alternative by that
 * index plus its original index, and a vocal by its lane and reference. `headlineClipId` picks the
 * search that fits the selection's kind, and a failed search gives null, none or -1.
 */
#include "utils/inspector_targets.h"

#include "utils/timeline/vocal_runs.h"

namespace InspectorTargets {

// The pointer refers to an element of the caller's list, so it must not be used after that list is
// changed or destroyed.
const MixSegmentView* segmentOf(const QList<MixSegmentView>& segments, qint64 compsegIndex)
{
    for (const MixSegmentView& segment : segments) {
        if (segment.compsegIndex == compsegIndex)
            return &segment;
    }
    return nullptr;
}

std::optional<SecondaryMainView> optionOf(const MixSegmentView& segment, qint64 originalIndex)
{
    for (const SecondaryMainView& option : segment.secondaryMains) {
        if (option.originalIndex == originalIndex)
            return option;
    }
    return std::nullopt;
}

// Searches the grouped runs line by line, so a reference to any line of a run yields the whole
// run. A run of one line is returned as it is, without merging.
std::optional<VocalLineView> selectedRun(const QList<MixSegmentView>& segments, const SelectedRollObject& selected)
{
    if (!selected.lane || !selected.segref)
        return std::nullopt;
    QList<VocalRun> runs;
    try {
        runs = VocalRuns::vocalRunGroupsForLane(segments, *selected.lane);
    } catch (const std::exception&) {
        return std::nullopt;  // not a vocal lane
    }
    for (const VocalRun& run : runs) {
        for (const VocalLineView& line : run) {
            if (line.segrefId == selected.segref)
                return run.size() == 1 ? run.first() : VocalRuns::mergeVocalRun(run);
        }
    }
    return std::nullopt;
}

const MixSegmentView* owningPart(const QList<MixSegmentView>& segments, const SelectedRollObject& selected)
{
    if (!selected.segref)
        return nullptr;
    const bool lineLane = selected.lane == QStringLiteral("line");
    for (const MixSegmentView& segment : segments) {
        const QList<VocalLineView>& lines = lineLane ? segment.lineVocalLines : segment.sectionVocalLines;
        for (const VocalLineView& line : lines) {
            if (line.segrefId == selected.segref)
                return &segment;
        }
    }
    return nullptr;
}

// The scan does not stop at a match, so a later segment in the list replaces an earlier one; this
// relies on the list being ordered by start. With starts 0, 16 and 32, downbeat 20 gives the
// segment at 16.
qint64 currentSegmentIndex(const QList<MixSegmentView>& segments, double downbeat)
{
    qint64 current = -1;
    for (const MixSegmentView& segment : segments) {
        if (segment.startDownbeat <= downbeat)
            current = segment.compsegIndex;
    }
    return current;
}

std::optional<QString> headlineClipId(const QList<MixSegmentView>& segments, const SelectedRollObject& selected)
{
    switch (selected.kind) {
    case RollObjectKind::compseg:
    case RollObjectKind::transition: {
        const MixSegmentView* segment = selected.compseg ? segmentOf(segments, *selected.compseg) : nullptr;
        return segment ? std::optional(segment->instrumentalClipId) : std::nullopt;
    }
    case RollObjectKind::secondaryMain: {
        const MixSegmentView* segment = selected.compseg ? segmentOf(segments, *selected.compseg) : nullptr;
        // The segment is tested first because `optionOf` takes a reference, and a missing original
        // index also ends in none.
        const auto option = segment && selected.original ? optionOf(*segment, *selected.original) : std::nullopt;
        return option ? std::optional(option->toClipId) : std::nullopt;
    }
    case RollObjectKind::vocalRect: {
        const auto run = selectedRun(segments, selected);
        return run ? std::optional(run->clipId) : std::nullopt;
    }
    }
    return std::nullopt;
}

}  // namespace InspectorTargets
