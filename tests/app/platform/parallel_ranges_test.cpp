#include "platform/background_pool.h"
#include "platform/parallel_ranges.h"
#include "support/busy_pool.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using Range = std::pair<std::size_t, std::size_t>;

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
    std::size_t next = 0;
    for (const auto& [begin, end] : ranges) {
        EXPECT_EQ(begin, next) << "ranges leave a gap or overlap";
        EXPECT_GT(end, begin);
        if (ranges.size() > 1) {
            EXPECT_GE(end - begin, minRange);
        }
        next = end;
    }
    EXPECT_EQ(next, count);
}

INSTANTIATE_TEST_SUITE_P(Counts, ParallelRangesSplits,
                         ::testing::Values(Split{0, 200}, Split{1, 200}, Split{199, 200}, Split{401, 200},
                                           Split{1000, 200}, Split{100003, 200}, Split{7, 0}, Split{64, 1}));

TEST(ParallelRangesTest, FinishesWhileEveryBackgroundThreadIsBusy)
{
    std::vector<Range> ranges;
    const bool finished = finishesWhilePoolIsBusy(*BackgroundPool::instance(), [&ranges] { ranges = rangesRun(5000, 10); });
    EXPECT_TRUE(finished) << "the work waited for the busy pool";
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.front().first, 0u);
    EXPECT_EQ(ranges.back().second, 5000u);
}

TEST(ParallelRangesTest, BothPartsRunOnceEvenWhileEveryBackgroundThreadIsBusy)
{
    const auto runBoth = [] {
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

}  // namespace
