/*
 * Works out one lane's vocal runs in the constructor and answers lookups from the result, which is
 * not changed afterwards. Grouping delivers lines in run order, and a run is closed when the next
 * one starts or the lines end, which settles its span, key and key slot. The order by start and
 * the running latest ends are derived last, because they need the finished spans.
 */
#include "utils/timeline/vocal_run_table.h"

#include "utils/timeline/vocal_runs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Keys name unreferenced runs by the text of their start, which is one text for every NaN.
quint64 startKeyBits(double start)
{
    return std::bit_cast<quint64>(std::isnan(start) ? std::numeric_limits<double>::quiet_NaN() : start);
}

}  // namespace

VocalRunTable::VocalRunTable(const QList<MixSegmentView>& segments, const QString& laneId,
                             std::shared_ptr<VocalRunTexts> texts)
    : _segments(segments)
    , _texts(std::move(texts))
{
    const QList<MixSegmentView>& held = _segments;  // never detached: the pointers lead into its data
    // A lane has about a run per section.
    _runs.reserve(std::size_t(held.size()));
    _keySlots.reserve(held.size());
    VocalRuns::RunExtent extent;
    // Completes the last run from the gathered extent, so it has to be called before the next run
    // is pushed and the extent is reset.
    const auto closeRun = [this, &extent] {
        const VocalLineView& first = *extent.first;
        // The start counts only for unreferenced runs, and the flag keeps a reference apart from a
        // clip id with the same text.
        const Key key = first.segrefId ? Key{_texts->idOf(*first.segrefId), true, 0}
                                       : Key{_texts->idOf(first.clipId), false, startKeyBits(first.startDownbeat)};
        _runs.back().shownFirst = extent.first;
        _runs.back().start = first.startDownbeat;
        _runs.back().end = extent.end;
        _runs.back().key = key;
        // A key not seen before yields 0 here, which is why slots count from 1: the first key gets
        // slot 1 and `keySlot` 0.
        qsizetype& slot = _keySlots[key];
        if (slot == 0) {
            _lastRunOfKey.push_back(0);
            slot = qsizetype(_lastRunOfKey.size());
        }
        _runs.back().keySlot = slot - 1;
        // Runs come in lane order, so a later run with the same key overwrites the earlier one.
        _lastRunOfKey[std::size_t(slot - 1)] = qsizetype(_runs.size()) - 1;
    };
    VocalRuns::groupVocalRuns(held, laneId, [this, &extent, &closeRun](const VocalLineView& line, bool startsRun) {
        if (startsRun) {
            if (!_runs.empty())
                closeRun();
            _runs.push_back(Run{_lines.size(), nullptr, 0, 0, Key{}, 0});
            extent = {};
        }
        extent.add(line);
        _lines.push_back(&line);
    });
    if (!_runs.empty())
        closeRun();

    // A run with an unordered start reaches into no window.
    _byStart.reserve(_runs.size());
    // NaN starts are left out because they would break the ordering the sort and the window search
    // rely on.
    for (std::size_t i = 0; i < _runs.size(); ++i) {
        if (!std::isnan(_runs[i].start))
            _byStart.push_back(qsizetype(i));
    }
    const auto byStart = [this](qsizetype a, qsizetype b) { return start(a) < start(b); };
    // A stable sort keeps runs with equal starts in lane order.
    if (!std::is_sorted(_byStart.begin(), _byStart.end(), byStart))
        std::stable_sort(_byStart.begin(), _byStart.end(), byStart);
    _latestEnd.reserve(_byStart.size());
    for (const qsizetype index : _byStart)
        _latestEnd.push(end(index));
}

VocalRunTable::~VocalRunTable() = default;

bool VocalRunTable::isOf(const QList<MixSegmentView>& segments) const
{
    // The store replaces its list on every content update; a list that was
    // only copied shares its data, so the same data means the same segments.
    return segments.isSharedWith(_segments);
}

std::span<const VocalLineView* const> VocalRunTable::run(qsizetype index) const
{
    const std::size_t begin = _runs[std::size_t(index)].firstLine;
    const std::size_t end = std::size_t(index) + 1 < _runs.size() ? _runs[std::size_t(index) + 1].firstLine : _lines.size();
    return {_lines.data() + begin, end - begin};
}

QString VocalRunTable::key(qsizetype index) const
{
    return VocalRuns::vocalRunKey(*_runs[std::size_t(index)].shownFirst);
}

std::optional<qsizetype> VocalRunTable::lastRunWithKeyOf(const VocalRunTable& other, qsizetype index) const
{
    // Keys hold text numbers, so the match means something only when both tables share their
    // texts.
    const auto found = _keySlots.constFind(other._runs[std::size_t(index)].key);
    if (found == _keySlots.constEnd())
        return std::nullopt;
    return _lastRunOfKey[std::size_t(*found - 1)];
}

std::vector<qsizetype> VocalRunTable::runsTouching(double from, double to) const
{
    std::vector<qsizetype> touching;
    // Starts rise along `_byStart`, so the first one past `to` ends the search. The end still
    // needs its own test: for the window [5, 6], a run [0, 10] is followed by [1, 2], which is
    // visited but dropped.
    for (std::size_t i = _latestEnd.firstEndingAtOrAfter(from); i < _byStart.size() && start(_byStart[i]) <= to; ++i) {
        if (end(_byStart[i]) >= from)
            touching.push_back(_byStart[i]);
    }
    // Collected by start, the indices are put back into lane order.
    std::sort(touching.begin(), touching.end());
    return touching;
}
