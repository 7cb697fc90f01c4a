/*
 * Turns a segments list into sorted tables once, then answers window queries from them. A query
 * first collects the songs that are on screen or playing, then walks the section and main
 * candidates from the first start after the window until one's song is not in that set. `select`
 * wraps this with a one-entry cache keyed by where the three values lie among the boundaries. The
 * tables point into the list they hold, so list and pointers live and die together.
 */
#include "utils/timeline/offscreen_index.h"

#include "models/mix/mix_segment_view.h"
#include "utils/timeline/offscreen_selection.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The window is closed at both ends, while the playhead test leaves out the span's end: a span 0
// to 32 touches a window starting at 32 but does not hold a playhead at 32.
bool touchesOrHolds(double start, double end, double now, double windowStart, double windowEnd)
{
    return (end >= windowStart && start <= windowEnd) || (start <= now && end > now);
}

}  // namespace

// Builds tables over an empty list, so `_tables` is not null and the queries can dereference it
// unchecked.
OffscreenIndex::OffscreenIndex()
    : OffscreenIndex(QList<MixSegmentView>())
{
}

OffscreenIndex::OffscreenIndex(const QList<MixSegmentView>& segments)
    : _tables(build(segments))
{
}

OffscreenIndex::~OffscreenIndex() = default;
OffscreenIndex::OffscreenIndex(const OffscreenIndex&) = default;
OffscreenIndex& OffscreenIndex::operator=(const OffscreenIndex&) = default;

bool OffscreenIndex::isOf(const QList<MixSegmentView>& segments) const
{
    // Compares the shared data, not the contents: an equal list built separately does not match.
    return segments.isSharedWith(_tables->segments);
}

std::shared_ptr<const OffscreenIndex::Tables> OffscreenIndex::build(const QList<MixSegmentView>& segments)
{
    auto tables = std::make_shared<Tables>();
    // Shares the caller's data instead of copying the elements, which is what `isOf` relies on.
    tables->segments = segments;
    // A span with an unordered end never occupies its song, and an unordered
    // start is never after the window: neither takes part in a search.
    const auto addSpan = [&tables](double start, double end, const QString& clipId) {
        if (std::isnan(start) || std::isnan(end))
            return;
        tables->spans.push_back({start, end, &clipId});
        tables->boundaries.push_back(start);
        tables->boundaries.push_back(end);
    };
    const QList<MixSegmentView>& held = tables->segments;  // never detached: the pointers lead into its data
    for (qsizetype i = 0; i < held.size(); ++i) {
        const MixSegmentView& segment = held[i];
        addSpan(segment.startDownbeat, segment.startDownbeat + segment.downbeats, segment.instrumentalClipId);
        for (const QList<VocalLineView>* lines : {&segment.mainVocalLines, &segment.sectionVocalLines, &segment.lineVocalLines}) {
            for (const VocalLineView& line : *lines)
                addSpan(line.startDownbeat, line.endDownbeat, line.clipId);
        }
        for (const VocalLineView& line : segment.sectionVocalLines) {
            // Unlike a span, a section candidate needs just an ordered start; its end plays no
            // part in the search.
            if (std::isnan(line.startDownbeat))
                continue;
            tables->sections.push_back({line.startDownbeat, segment.compsegIndex, &line.clipId, &line.segrefId});
            // A line with an unordered end added no span, so its start has to enter the boundaries
            // here. Without it, `select` could keep an old answer after the window's end passed
            // this candidate.
            tables->boundaries.push_back(line.startDownbeat);
        }
        // Only a transition or a segment with alternatives can be offered; `i` is kept because
        // sorting loses the list position that `Choice::main` reports.
        if ((segment.isTransition || !segment.secondaryMains.isEmpty()) && !std::isnan(segment.startDownbeat)) {
            tables->mains.push_back({segment.startDownbeat, segment.compsegIndex, i});
            tables->boundaries.push_back(segment.startDownbeat);
        }
    }

    std::stable_sort(tables->spans.begin(), tables->spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    // Filled after the sort, so that positions in `latestEnd` match positions in `spans`;
    // reordering the spans later would break the range taken in `occupied`.
    tables->latestEnd.reserve(tables->spans.size());
    for (const Span& span : tables->spans)
        tables->latestEnd.push(span.end);
    // Equal keys keep list order, which is how the full walk breaks the last ties.
    std::stable_sort(tables->sections.begin(), tables->sections.end(), [](const SectionCandidate& a, const SectionCandidate& b) {
        return std::tie(a.start, a.compsegIndex, *a.clipId) < std::tie(b.start, b.compsegIndex, *b.clipId);
    });
    std::stable_sort(tables->mains.begin(), tables->mains.end(), [](const MainCandidate& a, const MainCandidate& b) {
        return std::tie(a.start, a.compsegIndex) < std::tie(b.start, b.compsegIndex);
    });
    std::vector<double>& boundaries = tables->boundaries;
    std::sort(boundaries.begin(), boundaries.end());
    boundaries.erase(std::unique(boundaries.begin(), boundaries.end()), boundaries.end());
    return tables;
}

QSet<QString> OffscreenIndex::occupied(double now, double windowStart, double windowEnd) const
{
    QSet<QString> songs;
    std::size_t first = 0;
    std::size_t last = _tables->spans.size();
    // With an unordered value the bounds mean nothing, so the full range is tested span by span.
    if (!std::isnan(now) && !std::isnan(windowStart) && !std::isnan(windowEnd)) {
        // A span that counts ends at or after the lower of the window's start
        // and the playhead, and starts at or before the higher of its end and the playhead.
        const double low = std::min(windowStart, now);
        const double high = std::max(windowEnd, now);
        first = _tables->latestEnd.firstEndingAtOrAfter(low);
        last = std::size_t(std::upper_bound(_tables->spans.begin(), _tables->spans.end(), high,
                                            [](double value, const Span& span) { return value < span.start; })
                           - _tables->spans.begin());
    }
    for (std::size_t i = first; i < last; ++i) {
        const Span& span = _tables->spans[i];
        // The range is just a first cut. With the playhead at 100 and a window from 10 to 20, it
        // reaches from 10 to 100 and can include a span 40 to 50 that neither touches the window
        // nor holds the playhead.
        if (touchesOrHolds(span.start, span.end, now, windowStart, windowEnd))
            songs.insert(*span.clipId);
    }
    return songs;
}

OffscreenIndex::Choice OffscreenIndex::choose(double now, double windowStart, double windowEnd) const
{
    Choice choice;
    const QSet<QString> songs = occupied(now, windowStart, windowEnd);
    // `upper_bound` skips starts equal to the window's end, since those still touch the window. An
    // unordered end finds no candidate.
    const auto section = std::upper_bound(_tables->sections.begin(), _tables->sections.end(), windowEnd,
                                          [](double value, const SectionCandidate& c) { return value < c.start; });
    // Candidates are sorted by the tie-break order, so the first one with a free song is the
    // answer.
    for (auto it = section; it != _tables->sections.end(); ++it) {
        if (songs.contains(*it->clipId))
            continue;
        choice.section = OffscreenSectionTarget{*it->clipId, it->compsegIndex, it->start, *it->segrefId};
        break;
    }
    const auto main = std::upper_bound(_tables->mains.begin(), _tables->mains.end(), windowEnd,
                                       [](double value, const MainCandidate& c) { return value < c.start; });
    for (auto it = main; it != _tables->mains.end(); ++it) {
        if (songs.contains(OffscreenSelection::nextMainClipOf(_tables->segments[it->index])))
            continue;
        choice.main = it->index;
        break;
    }
    return choice;
}

// Even cells are the gaps between boundaries and odd cells the boundaries themselves: with 4 and
// 8, the values 3, 4, 6, 8 and 9 give 0, 1, 2, 3 and 4. A boundary needs its own cell because the
// span tests treat equality differently from either side.
std::optional<qsizetype> OffscreenIndex::cellOf(double value) const
{
    if (std::isnan(value))
        return std::nullopt;
    const auto at = std::lower_bound(_tables->boundaries.begin(), _tables->boundaries.end(), value);
    const qsizetype index = at - _tables->boundaries.begin();
    return 2 * index + (at != _tables->boundaries.end() && *at == value ? 1 : 0);
}

// The three cells are enough as a key because the search compares each value with starts and ends,
// not with the other values. The returned reference points into `_selected`, so a later call that
// chooses again overwrites it.
const OffscreenIndex::Choice& OffscreenIndex::select(double now, double windowStart, double windowEnd)
{
    const std::optional<qsizetype> nowCell = cellOf(now);
    const std::optional<qsizetype> startCell = cellOf(windowStart);
    const std::optional<qsizetype> endCell = cellOf(windowEnd);
    if (nowCell && startCell && endCell) {
        if (_selected && _selected->now == *nowCell && _selected->windowStart == *startCell
            && _selected->windowEnd == *endCell)
            return _selected->choice;
        _selected = Selected{*nowCell, *startCell, *endCell, choose(now, windowStart, windowEnd)};
        return _selected->choice;
    }
    // Unordered values compare false with everything: never kept.
    _selected = Selected{-1, -1, -1, choose(now, windowStart, windowEnd)};
    return _selected->choice;
}
