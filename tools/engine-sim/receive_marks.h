#pragma once

#include <algorithm>
#include <cstdint>
#include <set>

// Which `client_seq` numbers of one connection the engine has received:
// the highest seen, and the highest reached from 0 without a gap.
class ReceiveMarks final {
public:
    void note(std::int64_t seq)
    {
        if (seq < 0)
            return;
        if (seq > _highest)
            _highest = seq;
        if (seq > _contiguous)
            _ahead.insert(seq);
        while (!_ahead.empty() && *_ahead.begin() <= _contiguous + 1) {
            _contiguous = std::max(_contiguous, *_ahead.begin());
            _ahead.erase(_ahead.begin());
        }
    }

    [[nodiscard]] std::int64_t highest() const { return _highest; }
    [[nodiscard]] std::int64_t contiguous() const { return _contiguous; }

private:
    std::int64_t _highest = -1;
    std::int64_t _contiguous = -1;
    std::set<std::int64_t> _ahead;  // received above the gap
};
