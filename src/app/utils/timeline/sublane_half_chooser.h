#pragma once

#include "utils/timeline/running_latest_end.h"
#include "utils/timeline/sublane_half.h"

#include <optional>
#include <vector>

// Chooses the halves of a lane's runs one after another in lane order, so
// that halves stay stable from one build to the next: a run whose key had a
// half keeps it, a new key takes over the half of the previous run it
// overlaps most (unless that would stack it on the run just before it), and
// the rest alternate 0, 1, 0, ….
class SublaneHalfChooser final {
public:
    // `previous`: the halves of the last build, one per key, in any order
    // (already sorted by start is cheapest).
    explicit SublaneHalfChooser(std::vector<SublaneHalf> previous);

    // The half of the next run; `knownHalf` is the half its key had in the
    // last build, none for a key that is new.
    [[nodiscard]] int next(std::optional<int> knownHalf, double start, double end);

private:
    // The half of the previous run overlapping [start, end) the most; the lower half between equal overlaps.
    [[nodiscard]] std::optional<int> inheritedHalf(double start, double end) const;

    std::vector<SublaneHalf> _previous;  // by start
    RunningLatestEnd _latestEnd;        // so the runs that overlap a span are found without walking them all
    int _precedingHalf = 1;
    std::optional<double> _precedingEnd;
};
