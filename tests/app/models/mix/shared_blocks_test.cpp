#include "models/mix/shared_blocks.h"
#include "models/mix/shared_stretch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stretches point into their block, so a block must never grow past the room
// it was made with: a value that does not fit starts a new one, and what the
// old block's stretches read stays as it was.
TEST(SharedBlocks, AValueThatDoesNotFitStartsANewBlockAndEarlierStretchesStayPut)
{
    SharedBlocks<std::vector<int>> blocks(4);
    const auto append = [&blocks](const std::vector<int>& values) { return blocks.append(values); };
    const SharedStretch<std::vector<int>> first = append({1, 2, 3});
    const int* firstData = first.data();
    const SharedStretch<std::vector<int>> second = append({4, 5});
    const SharedStretch<std::vector<int>> third = append({6, 7});
    const SharedStretch<std::vector<int>> outsized = append({8, 9, 10, 11, 12, 13});

    EXPECT_EQ(first.data(), firstData);
    EXPECT_EQ(std::vector<int>(first.data(), first.data() + first.size()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(second.data(), second.data() + second.size()), (std::vector<int>{4, 5}));
    EXPECT_EQ(std::vector<int>(outsized.data(), outsized.data() + outsized.size()),
              (std::vector<int>{8, 9, 10, 11, 12, 13}));
    // {4, 5} did not fit after {1, 2, 3}; {6, 7} fits after {4, 5}.
    EXPECT_NE(second.data(), first.data() + first.size());
    EXPECT_EQ(third.data(), second.data() + second.size());
}

TEST(SharedStretch, RefusesAStretchOutsideItsStorage)
{
    const auto storage = std::make_shared<const std::string>("abcdef");
    EXPECT_EQ(std::string(SharedStretch<std::string>(storage, 2, 3).data(), 3), "cde");
    EXPECT_EQ(SharedStretch<std::string>(storage, 6, 0).data(), nullptr);
    EXPECT_THROW(SharedStretch<std::string>(storage, 4, 3), std::out_of_range);
    EXPECT_THROW(SharedStretch<std::string>(storage, 7, 1), std::out_of_range);
    EXPECT_THROW(SharedStretch<std::string>(nullptr, 0, 1), std::out_of_range);
}

}  // namespace
