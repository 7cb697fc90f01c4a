#include "platform/parallel_ranges.h"

#include "platform/background_pool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>

namespace {

using Work = std::function<void(std::size_t, std::size_t)>;

// Shared with the pool's jobs, which may start only after the caller has
// returned: a job that finds no range left touches nothing else.
class RangeHandout final {
public:
    RangeHandout(std::size_t count, std::size_t ranges)
        : _count(count)
        , _ranges(ranges)
        , _done(std::ptrdiff_t(ranges))
    {
    }

    void takeRanges(const Work* work)
    {
        for (std::size_t range = _next.fetch_add(1); range < _ranges; range = _next.fetch_add(1)) {
            (*work)(boundary(range), boundary(range + 1));
            _done.count_down();
        }
    }

    void waitUntilDone() { _done.wait(); }

private:
    [[nodiscard]] std::size_t boundary(std::size_t range) const { return _count * range / _ranges; }

    const std::size_t _count;
    const std::size_t _ranges;
    std::atomic<std::size_t> _next{0};
    std::latch _done;
};

}  // namespace

std::size_t ParallelRanges::maxRanges()
{
    return std::size_t(std::max(1, QThread::idealThreadCount() / 2));
}

void ParallelRanges::run(std::size_t count, std::size_t minRange, const Work& work)
{
    const std::size_t ranges = std::clamp<std::size_t>(count / std::max<std::size_t>(1, minRange), 1, maxRanges());
    if (ranges == 1) {
        if (count > 0)
            work(0, count);
        return;
    }
    const auto handout = std::make_shared<RangeHandout>(count, ranges);
    // The pool's jobs reach `work` only through ranges the caller waits for.
    const Work* shared = &work;
    for (std::size_t job = 1; job < ranges; ++job)
        BackgroundPool::instance()->start([handout, shared] { handout->takeRanges(shared); });
    handout->takeRanges(shared);
    handout->waitUntilDone();
}

void ParallelRanges::runBoth(const std::function<void()>& first, const std::function<void()>& second)
{
    run(2, 1, [&first, &second](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part)
            (part == 0 ? first : second)();
    });
}
