/*
 * Checks that one JsonArrayWalk hands out correct slices of a parsed array whatever the order of
 * the requests, and also when several threads ask at once. Each test array stores every element's
 * own index, so a slice is right when the indexes read from it equal the run of numbers from its
 * begin up to its end.
 */
#include "utils/json_array_walk.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

// An array of objects, each holding its own index, with nested arrays and
// objects between them for the walk to step over.
std::string numberedArray(int count)
{
    std::string text = "[";
    for (int index = 0; index < count; ++index) {
        if (index > 0)
            text += ',';
        // The index comes after the nested values, and those contain arrays and objects of their
        // own, so a walk that mistook an inner bracket for the end of an element would yield wrong
        // indexes.
        text += R"({"nested":[{"a":[1,2,{"b":[]}]},[3]],"index":)" + std::to_string(index) + "}";
    }
    return text + "]";
}

std::vector<std::int64_t> indexesIn(const JsonArraySlice& slice)
{
    std::vector<std::int64_t> indexes;
    for (const simdjson::dom::element element : slice)
        indexes.push_back(element["index"].get_int64().value());
    return indexes;
}

// The numbers from begin up to but not including end; equal bounds give an empty list. end must
// not be below begin, since the difference is cast to an unsigned size.
std::vector<std::int64_t> run(std::int64_t begin, std::int64_t end)
{
    std::vector<std::int64_t> indexes(std::size_t(end - begin));
    std::iota(indexes.begin(), indexes.end(), begin);
    return indexes;
}

struct SliceOrder {
    const char* name;
    std::vector<std::pair<std::size_t, std::size_t>> slices;  // asked for in this order
};

class JsonArrayWalkOrders : public ::testing::TestWithParam<SliceOrder> {};

TEST_P(JsonArrayWalkOrders, EachSliceHoldsItsOwnElements)
{
    // The parser owns the parsed document that the array refers to, so it has to stay alive, and
    // must not parse again, while the walk is in use.
    simdjson::dom::parser parser;
    const simdjson::dom::array array = parser.parse(numberedArray(100)).get_array().value();
    JsonArrayWalk walk(array);
    EXPECT_EQ(walk.size(), 100u);
    // All slices come from the same walk, so each request meets whatever state the earlier ones
    // left behind.
    for (const auto& [begin, end] : GetParam().slices) {
        const JsonArraySlice slice = walk.slice(begin, end);
        EXPECT_EQ(slice.size(), end - begin);
        EXPECT_EQ(indexesIn(slice), run(std::int64_t(begin), std::int64_t(end))) << begin << ".." << end;
    }
}

// LastFirst goes back behind a slice already given, Overlapping reads elements again, and
// EmptyOnes includes a slice that begins at the array's size, where there is no element to point
// to.
INSTANTIATE_TEST_SUITE_P(
    Orders, JsonArrayWalkOrders,
    ::testing::Values(SliceOrder{"InOrder", {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
                      SliceOrder{"LastFirst", {{75, 100}, {0, 25}, {50, 75}, {25, 50}}},
                      SliceOrder{"Overlapping", {{10, 90}, {0, 100}, {99, 100}}},
                      SliceOrder{"EmptyOnes", {{0, 0}, {100, 100}, {40, 40}, {0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonArrayWalkTest, SlicesAskedForFromSeveralThreadsHoldTheirOwnElements)
{
    simdjson::dom::parser parser;
    const simdjson::dom::array array = parser.parse(numberedArray(4000)).get_array().value();
    JsonArrayWalk walk(array);
    constexpr std::size_t kThreads = 8;
    // Sized before the first thread starts and never resized. Each thread writes only the slot of
    // its own range, so no lock is needed.
    std::vector<std::vector<std::int64_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t thread = 0; thread < kThreads; ++thread) {
        // The last ranges are asked for first, so most threads find the walk behind them.
        const std::size_t range = kThreads - 1 - thread;
        // Eight ranges of 500 cover the 4000 elements; the first thread started takes range 7,
        // elements 3500 to 3999. The range is captured by value because the loop variable is gone
        // when the thread may still run.
        threads.emplace_back([&walk, &seen, range] { seen[range] = indexesIn(walk.slice(range * 500, range * 500 + 500)); });
    }
    // All threads must be joined before seen is read below, and before walk and the parser go out
    // of scope.
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t range = 0; range < kThreads; ++range)
        EXPECT_EQ(seen[range], run(std::int64_t(range * 500), std::int64_t(range * 500 + 500))) << "range " << range;
}

}  // namespace
