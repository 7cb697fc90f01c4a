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

// Runs `first` and `second` side by side, as two ranges of one, and returns
// once both have run.
void runBoth(const std::function<void()>& first, const std::function<void()>& second);

}  // namespace ParallelRanges
