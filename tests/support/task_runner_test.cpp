#include "support/task_runner.h"

#include "utils/settle_once.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <QCoroTask>

namespace {

using Gate = SettleOnce<int>;

constexpr unsigned char kSentinelByte = 0xA5;
constexpr std::size_t kSentinelBytes = 16 * 1024;

QCoro::Task<int> lateTask(std::shared_ptr<Gate> gate, std::shared_ptr<bool> finished)
{
    const int value = co_await gate->wait();
    *finished = true;
    co_return value;
}

QCoro::Task<> lateVoidTask(std::shared_ptr<Gate> gate, std::shared_ptr<bool> finished)
{
    co_await gate->wait();
    *finished = true;
}

// `run` gives up on the task and returns; its frame is dead from here on.
[[gnu::noinline]] void giveUpOn(QCoro::Task<int> task)
{
    EXPECT_THROW(TestSupport::run(std::move(task), 50), std::runtime_error);
}

[[gnu::noinline]] void giveUpOn(QCoro::Task<> task)
{
    EXPECT_THROW(TestSupport::run(std::move(task), 50), std::runtime_error);
}

// Lays a sentinel over the stack where the abandoned `run` lived, lets the
// late task finish, and answers whether the sentinel came through untouched.
[[gnu::noinline]] bool sentinelSurvivesTheLateFinish(const std::shared_ptr<Gate>& gate,
                                                     const std::shared_ptr<bool>& finished)
{
    volatile unsigned char sentinel[kSentinelBytes];
    for (std::size_t i = 0; i < kSentinelBytes; ++i)
        sentinel[i] = kSentinelByte;
    gate->settle(7);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return *finished; }));
    for (std::size_t i = 0; i < kSentinelBytes; ++i) {
        if (sentinel[i] != kSentinelByte)
            return false;
    }
    return true;
}

TEST(TaskRunnerTest, ATaskThatOutlivesItsTimeOutWritesNothingIntoTheStack)
{
    const auto gate = std::make_shared<Gate>();
    const auto finished = std::make_shared<bool>(false);
    giveUpOn(lateTask(gate, finished));
    EXPECT_TRUE(sentinelSurvivesTheLateFinish(gate, finished));

    const auto voidGate = std::make_shared<Gate>();
    const auto voidFinished = std::make_shared<bool>(false);
    giveUpOn(lateVoidTask(voidGate, voidFinished));
    EXPECT_TRUE(sentinelSurvivesTheLateFinish(voidGate, voidFinished));
}

}  // namespace
