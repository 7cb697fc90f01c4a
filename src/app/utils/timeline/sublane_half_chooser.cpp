/*
 * Gives each run a half from its own past, from the previous run it overlaps most, or by
 * alternation. The constructor sorts the previous runs by start and records their running latest
 * end, which bounds the overlap search. Each choice is remembered for the next, so runs must be
 * passed in lane order.
 */
#include "utils/timeline/sublane_half_chooser.h"

#include <algorithm>
#include <cmath>

SublaneHalfChooser::SublaneHalfChooser(std::vector<SublaneHalf> previous)
    : _previous(std::move(previous))
{
    const auto byStart = [](const SublaneHalf& a, const SublaneHalf& b) { return a.start < b.start; };
    if (!std::is_sorted(_previous.begin(), _previous.end(), byStart))
        std::sort(_previous.begin(), _previous.end(), byStart);
    _latestEnd.reserve(_previous.size());
    for (const SublaneHalf& entry : _previous)
        _latestEnd.push(entry.end);
}

int SublaneHalfChooser::next(std::optional<int> knownHalf, double start, double end)
{
    std::optional<int> half = knownHalf;
    if (!half) {
        if (const std::optional<int> inherited = inheritedHalf(start, end)) {
            // An inherited half is dropped only if the preceding run has the same half and ends
            // after this one starts.
            if (*inherited != _precedingHalf || !_precedingEnd || start >= *_precedingEnd)
                half = inherited;
        }
    }
    // The preceding half starts as 1, so a first run with nothing to keep gets 0.
    const int chosen = half.value_or(1 - _precedingHalf);
    _precedingHalf = chosen;
    _precedingEnd = end;
    return chosen;
}

std::optional<int> SublaneHalfChooser::inheritedHalf(double start, double end) const
{
    std::optional<int> best;
    double bestOverlap = 0;
    for (std::size_t i = _latestEnd.firstEndingAfter(start); i < _previous.size() && _previous[i].start < end; ++i) {
        const SublaneHalf& entry = _previous[i];
        const double overlap = std::min(end, entry.end) - std::max(start, entry.start);
        if (overlap <= 0)
            continue;
        // For a run 4 to 8, a previous 0 to 5 overlaps by 1 and 5 to 9 by 3, so the second gives
        // its half.
        if (!best || overlap > bestOverlap || (overlap == bestOverlap && entry.half < *best)) {
            best = entry.half;
            bestOverlap = overlap;
        }
    }
    return best;
}
