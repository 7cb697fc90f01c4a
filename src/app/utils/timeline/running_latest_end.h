#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The latest end among spans taken in order of start: every span before
// `firstEndingAtOrAfter(value)` ends before `value`, so a search for the
// spans that reach a point starts there instead of at the first span.
class RunningLatestEnd final {
public:
    void reserve(std::size_t count) { _ends.reserve(count); }
    void push(double end) { _ends.push_back(std::max(_ends.empty() ? -INFINITY : _ends.back(), end)); }

    [[nodiscard]] std::size_t firstEndingAtOrAfter(double value) const
    {
        return std::size_t(std::lower_bound(_ends.begin(), _ends.end(), value) - _ends.begin());
    }
    [[nodiscard]] std::size_t firstEndingAfter(double value) const
    {
        return std::size_t(std::upper_bound(_ends.begin(), _ends.end(), value) - _ends.begin());
    }

private:
    std::vector<double> _ends;
};
