/*
 * Checks that ParallelRanges covers every item once, whether the items are all there at the start
 * or are found one by one during the run. Helpers record the ranges handed to the callbacks, and
 * the tests walk them in order to look for gaps and overlaps. Further tests repeat the work while
 * the background pool is fully occupied, since a caller must never depend on a pool thread
 * becoming free.
 */
#include "platform/background_pool.h"
#include "platform/parallel_ranges.h"
#include "support/busy_pool.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<std::size_t, std::size_t>;

// Returns the ranges that one run handed out, sorted by start. The callbacks may come from several
// threads at once, hence the mutex, and in no fixed order, hence the sort.
std::vector<Range> rangesRun(std::size_t count, std::size_t minRange)
{
    std::mutex lock;
    std::vector<Range> ranges;
    ParallelRanges::run(count, minRange, [&](std::size_t begin, std::size_t end) {
        const std::lock_guard guard(lock);
        ranges.emplace_back(begin, end);
    });
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

struct Split {
    std::size_t count;
    std::size_t minRange;
};

class ParallelRangesSplits : public ::testing::TestWithParam<Split> {};

TEST_P(ParallelRangesSplits, EveryItemRunsOnceInRangesOfTheLeastSize)
{
    const auto [count, minRange] = GetParam();
    const std::vector<Range> ranges = rangesRun(count, minRange);
    if (count == 0) {
        EXPECT_TRUE(ranges.empty());
        return;
    }
    ASSERT_FALSE(ranges.empty());
    EXPECT_LE(ranges.size(), ParallelRanges::maxRanges());
    // Each range must begin where the one before it ended. Starting at 0 and ending at count, the
    // walk shows that no item was missed or run twice.
    std::size_t next = 0;
    for (const auto& [begin, end] : ranges) {
        EXPECT_EQ(begin, next) << "ranges leave a gap or overlap";
        EXPECT_GT(end, begin);
        // A lone range may be shorter than the minimum: one item with a minimum of 200 still has
        // to run, as the range from 0 to 1.
        if (ranges.size() > 1) {
            EXPECT_GE(end - begin, minRange);
        }
        next = end;
    }
    EXPECT_EQ(next, count);
}

// 199 is one short of the minimum. 401 has room for two ranges at most, as three would need 600
// items. The pair 7 and 0 covers a minimum of zero.
INSTANTIATE_TEST_SUITE_P(Counts, ParallelRangesSplits,
                         ::testing::Values(Split{0, 200}, Split{1, 200}, Split{199, 200}, Split{401, 200},
                                           Split{1000, 200}, Split{100003, 200}, Split{7, 0}, Split{64, 1}));

TEST(ParallelRangesTest, FinishesWhileEveryBackgroundThreadIsBusy)
{
    std::vector<Range> ranges;
    const bool finished = finishesWhilePoolIsBusy(*BackgroundPool::instance(), [&ranges] { ranges = rangesRun(5000, 10); });
    EXPECT_TRUE(finished) << "the work waited for the busy pool";
    // front() and back() are undefined on an empty vector, so the test stops here if nothing ran.
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().first, 0u);
    EXPECT_EQ(ranges.back().second, 5000u);
}

TEST(ParallelRangesTest, BothPartsRunOnceEvenWhileEveryBackgroundThreadIsBusy)
{
    const auto runBoth = [] {
        // Counters, not flags, so that a part run by both the caller and a pool thread shows up as
        // 2. They are atomic because the parts may run on different threads.
        std::atomic<int> firstRuns = 0;
        std::atomic<int> secondRuns = 0;
        ParallelRanges::runBoth([&firstRuns] { ++firstRuns; }, [&secondRuns] { ++secondRuns; });
        return std::pair(firstRuns.load(), secondRuns.load());
    };
    EXPECT_EQ(runBoth(), std::pair(1, 1));
    std::pair<int, int> runsWhileBusy;
    const bool finished
        = finishesWhilePoolIsBusy(*BackgroundPool::instance(), [&] { runsWhileBusy = runBoth(); });
    EXPECT_TRUE(finished) << "the caller waited for the busy pool";
    EXPECT_EQ(runsWhileBusy, std::pair(1, 1));
}

// What a run over found items did: the order items were found in, on which
// threads, and whether any range ran before its items were found or beside
// another call for the same worker.
struct FoundRun {
    std::vector<std::size_t> foundOrder;
    // The flags start at the passing value and can change only once, so a single bad call among
    // thousands is remembered.
    bool foundOnlyOnCaller = true;
    std::vector<Range> ranges;
    bool workedBeforeFound = false;
    bool workerSharedAtOnce = false;
    bool workerOutOfRange = false;
};

FoundRun runOverFound(std::size_t count, std::size_t rangeSize, std::size_t workers)
{
    FoundRun run;
    const std::thread::id caller = std::this_thread::get_id();
    // Plain values, written by the finder and read by the ranges: the hand-out
    // must make each visible before the range that holds it runs.
    std::vector<int> found(count, 0);
    // One flag for each possible worker number, set while a call for that worker is running. The
    // size is maxRanges() and not workers, because a case may ask for more workers than that.
    std::vector<std::atomic<bool>> busy(ParallelRanges::maxRanges());
    std::mutex lock;
    ParallelRanges::runAsFound(
        count, rangeSize, workers,
        [&](std::size_t index) {
            // Written without the lock: the ranges do not touch these two fields, and the finder
            // is expected on the calling thread only, which the next line records.
            run.foundOrder.push_back(index);
            run.foundOnlyOnCaller = run.foundOnlyOnCaller && std::this_thread::get_id() == caller;
            found[index] = 1;
        },
        [&](std::size_t begin, std::size_t end, std::size_t worker) {
            // Checked before the number is used as an index, since busy has no entry for it.
            if (worker >= busy.size()) {
                const std::lock_guard guard(lock);
                run.workerOutOfRange = true;
                return;
            }
            // exchange() returns the earlier value, so true means that another call for the same
            // worker has not yet cleared the flag.
            const bool shared = busy[worker].exchange(true);
            const bool early = std::any_of(found.begin() + std::ptrdiff_t(begin), found.begin() + std::ptrdiff_t(end),
                                           [](int seen) { return seen == 0; });
            busy[worker] = false;
            // Taken only after the flag is cleared. Held from the start, the lock would keep the
            // calls apart and hide the very overlap being looked for.
            const std::lock_guard guard(lock);
            run.ranges.emplace_back(begin, end);
            run.workedBeforeFound = run.workedBeforeFound || early;
            run.workerSharedAtOnce = run.workerSharedAtOnce || shared;
        });
    std::sort(run.ranges.begin(), run.ranges.end());
    return run;
}

struct FoundSplit {
    std::size_t count;
    std::size_t rangeSize;
    std::size_t workers;
};

class ParallelRangesAsFound : public ::testing::TestWithParam<FoundSplit> {};

TEST_P(ParallelRangesAsFound, FindsEachItemInOrderAndWorksEachOnceAfterItIsFound)
{
    const auto [count, rangeSize, workers] = GetParam();
    const FoundRun run = runOverFound(count, rangeSize, workers);
    // With a count of 0 both orders are empty, the loop below is skipped and next stays 0.
    std::vector<std::size_t> inOrder(count);
    std::iota(inOrder.begin(), inOrder.end(), std::size_t(0));
    EXPECT_EQ(run.foundOrder, inOrder);
    EXPECT_TRUE(run.foundOnlyOnCaller);
    EXPECT_FALSE(run.workedBeforeFound) << "a range ran before its items were found";
    EXPECT_FALSE(run.workerSharedAtOnce) << "two calls for one worker ran at once";
    EXPECT_FALSE(run.workerOutOfRange);
    std::size_t next = 0;
    for (const auto& [begin, end] : run.ranges) {
        EXPECT_EQ(begin, next) << "ranges leave a gap or overlap";
        EXPECT_GT(end, begin);
        next = end;
    }
    EXPECT_EQ(next, count);
}

// 49 items do not fill one range of 50. 1000 items make 20 such ranges, shared by one worker, by
// four, or by fewer than the 64 asked for. 100003 is 14286 sevens and one item over, and the last
// case has a range size of zero.
INSTANTIATE_TEST_SUITE_P(Counts, ParallelRangesAsFound,
                         ::testing::Values(FoundSplit{0, 50, 4}, FoundSplit{1, 50, 4}, FoundSplit{49, 50, 4},
                                           FoundSplit{1000, 50, 1}, FoundSplit{1000, 50, 4}, FoundSplit{1000, 50, 64},
                                           FoundSplit{100003, 7, 4}, FoundSplit{500, 0, 2}));

TEST(ParallelRangesTest, WorksOverFoundItemsWhileEveryBackgroundThreadIsBusy)
{
    FoundRun run;
    const bool finished
        = finishesWhilePoolIsBusy(*BackgroundPool::instance(), [&run] { run = runOverFound(5000, 50, 4); });
    EXPECT_TRUE(finished) << "the work waited for the busy pool";
    ASSERT_FALSE(run.ranges.empty());
    // The two ends show that the run reached the first and last items; gaps between them are
    // checked by the parameterised test.
    EXPECT_EQ(run.ranges.front().first, 0u);
    EXPECT_EQ(run.ranges.back().second, 5000u);
    EXPECT_FALSE(run.workedBeforeFound);
}

}  // namespace
