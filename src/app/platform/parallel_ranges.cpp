#include "platform/parallel_ranges.h"

#include "platform/background_pool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>

namespace {

using Work = std::function<void(std::size_t, std::size_t, std::size_t)>;

// How many found items the finder lets the takers know of at a time.
constexpr std::size_t kFoundStep = 32;

// Shared with the pool's jobs, which may start only after the caller has
// returned: a job that finds no range left touches nothing else.
class RangeHandout final {
public:
    RangeHandout(std::size_t count, std::size_t ranges, std::size_t found)
        : _count(count)
        , _ranges(ranges)
        , _found(found)
        , _done(std::ptrdiff_t(ranges))
    {
    }

    void takeRanges(const Work* work, std::size_t worker)
    {
        for (std::size_t range = _next.fetch_add(1); range < _ranges; range = _next.fetch_add(1)) {
            const std::size_t end = boundary(range + 1);
            waitUntilFound(end);
            (*work)(boundary(range), end, worker);
            _done.count_down();
        }
    }

    void setFound(std::size_t found)
    {
        _found.store(found, std::memory_order_release);
        _found.notify_all();
    }

    void waitUntilDone() { _done.wait(); }

private:
    [[nodiscard]] std::size_t boundary(std::size_t range) const { return _count * range / _ranges; }

    void waitUntilFound(std::size_t end)
    {
        for (std::size_t found = _found.load(std::memory_order_acquire); found < end;
             found = _found.load(std::memory_order_acquire))
            _found.wait(found, std::memory_order_acquire);
    }

    const std::size_t _count;
    const std::size_t _ranges;
    std::atomic<std::size_t> _next{0};
    std::atomic<std::size_t> _found;
    std::latch _done;
};

// Runs `work` over `ranges` ranges of [0, count) on the caller and `threads - 1`
// of the pool's jobs; `find` is called for each item first, on the caller.
void handOut(std::size_t count, std::size_t ranges, std::size_t threads,
             const std::function<void(std::size_t)>* find, const Work& work)
{
    const auto handout = std::make_shared<RangeHandout>(count, ranges, find ? 0 : count);
    // The pool's jobs reach `work` only through ranges the caller waits for.
    const Work* shared = &work;
    for (std::size_t worker = 1; worker < threads; ++worker)
        BackgroundPool::instance()->start([handout, shared, worker] { handout->takeRanges(shared, worker); });
    if (find) {
        for (std::size_t index = 0; index < count; ++index) {
            (*find)(index);
            if ((index + 1) % kFoundStep == 0)
                handout->setFound(index + 1);
        }
        handout->setFound(count);
    }
    handout->takeRanges(shared, 0);
    handout->waitUntilDone();
}

// Ranges of about `rangeSize` items on up to `workers` threads, or all on the
// caller when one thread or one range would do; `find`, if any, as in `handOut`.
void handOutRanges(std::size_t count, std::size_t rangeSize, std::size_t workers,
                   const std::function<void(std::size_t)>* find, const Work& work)
{
    const std::size_t threads = std::clamp<std::size_t>(workers, 1, ParallelRanges::maxRanges());
    const std::size_t ranges = std::max<std::size_t>(1, count / std::max<std::size_t>(1, rangeSize));
    if (threads == 1 || ranges == 1) {
        for (std::size_t index = 0; find && index < count; ++index)
            (*find)(index);
        if (count > 0)
            work(0, count, 0);
        return;
    }
    handOut(count, ranges, std::min(threads, ranges), find, work);
}

}  // namespace

std::size_t ParallelRanges::maxRanges()
{
    return std::size_t(std::max(1, QThread::idealThreadCount() / 2));
}

void ParallelRanges::run(std::size_t count, std::size_t minRange,
                         const std::function<void(std::size_t, std::size_t)>& work)
{
    const std::size_t ranges = std::clamp<std::size_t>(count / std::max<std::size_t>(1, minRange), 1, maxRanges());
    if (ranges == 1) {
        if (count > 0)
            work(0, count);
        return;
    }
    handOut(count, ranges, ranges, nullptr,
            [&work](std::size_t begin, std::size_t end, std::size_t) { work(begin, end); });
}

void ParallelRanges::runAsFound(std::size_t count, std::size_t rangeSize, std::size_t workers,
                                const std::function<void(std::size_t)>& find, const Work& work)
{
    handOutRanges(count, rangeSize, workers, &find, work);
}

void ParallelRanges::runInRanges(std::size_t count, std::size_t rangeSize, std::size_t workers, const Work& work)
{
    handOutRanges(count, rangeSize, workers, nullptr, work);
}

void ParallelRanges::runBoth(const std::function<void()>& first, const std::function<void()>& second)
{
    run(2, 1, [&first, &second](std::size_t begin, std::size_t end) {
        for (std::size_t part = begin; part < end; ++part)
            (part == 0 ? first : second)();
    });
}
