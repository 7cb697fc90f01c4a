#pragma once

#include <cstddef>
#include <functional>

// Spreads one large piece of work over the background pool's threads.
namespace ParallelRanges {

// At most this many ranges run at once: half the machine's threads, leaving
// the rest to the window and the application's other work.
[[nodiscard]] std::size_t maxRanges();

// Runs `work(begin, end)` over [0, count) cut into at most `maxRanges()`
// consecutive ranges of at least `minRange` items, and returns once every
// range has run. The caller takes ranges too, including any the pool has not
// reached by then, so a busy pool slows the work down but never holds it up.
// `work` runs on several threads at once, each call with a range of its own.
void run(std::size_t count, std::size_t minRange, const std::function<void(std::size_t begin, std::size_t end)>& work);

// For items that can only be found one after another, as the elements of a
// parsed array are: calls `find(i)` on the calling thread for i = 0, 1, ...
// count - 1 in turn, and hands out `work(begin, end, worker)` over ranges of
// about `rangeSize` found items to up to `workers` threads (at most
// `maxRanges()`, the caller among them). The pool's threads start on the
// first ranges while the caller is still finding the rest; once it has found
// them all, the caller takes ranges too, so a busy pool slows the work down
// but never holds it up. Small ranges taken as each thread comes free keep a
// slow thread from holding up the rest. `worker` is below `maxRanges()` and
// names the thread a call runs on, so state kept per worker needs no lock.
// Returns once every range has run.
void runAsFound(std::size_t count, std::size_t rangeSize, std::size_t workers,
                const std::function<void(std::size_t index)>& find,
                const std::function<void(std::size_t begin, std::size_t end, std::size_t worker)>& work);

// As `runAsFound` with every item found already: `work(begin, end, worker)`
// over ranges of about `rangeSize` items on up to `workers` threads.
void runInRanges(std::size_t count, std::size_t rangeSize, std::size_t workers,
                 const std::function<void(std::size_t begin, std::size_t end, std::size_t worker)>& work);

// Runs `first` and `second` side by side, as two ranges of one, and returns
// once both have run.
void runBoth(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace ParallelRanges
