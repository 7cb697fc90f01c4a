/*
 * Checks that an exception thrown in a detached task ends up as one error line in the log, with
 * the tag and description given at the start. Each case runs a small coroutine, most of which wait
 * on a shared gate, and a marker task waiting on the same gate tells when the outcome can be read.
 */
#include "utils/detached_task.h"

#include "support/app_log_capture.h"
#include "support/task_runner.h"
#include "utils/settle_once.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <QCoroTask>

namespace {

using Gate = std::shared_ptr<SettleOnce<bool>>;

QCoro::Task<> throwsAtOnce(Gate)
{
    throw std::runtime_error("disk full");
    // Never reached, but a co_return makes this function a coroutine. Without it the exception
    // would leave the plain call before startDetached ever received a task.
    co_return;
}

QCoro::Task<> throwsAfterSuspending(Gate gate)
{
    co_await gate->wait();
    throw std::runtime_error("disk full");
}

QCoro::Task<> throwsSomethingElse(Gate gate)
{
    co_await gate->wait();
    // Not derived from std::exception, so there is no what() to log and the text becomes "unknown
    // exception".
    throw 42;
}

QCoro::Task<> endsWell(Gate gate)
{
    co_await gate->wait();
}

// Started after the task under test, it resumes after it too: once it is
// done, so is the task's outcome.
QCoro::Task<> markDone(Gate gate, std::shared_ptr<bool> done)
{
    co_await gate->wait();
    *done = true;
}

struct DetachedCase {
    const char* name;
    QCoro::Task<> (*body)(Gate);
    // The complete expected log, so an empty list means that nothing at all may be logged.
    QStringList logged;
};

class StartDetached : public ::testing::TestWithParam<DetachedCase> {};

TEST_P(StartDetached, LogsWhatTheTaskThrowsUnderItsTag)
{
    AppLogCapture log;
    const Gate gate = std::make_shared<SettleOnce<bool>>();
    // Shared with the marker, so the flag stays alive even if the test gives up waiting first.
    const auto finished = std::make_shared<bool>(false);
    startDetached(GetParam().body(gate), QStringLiteral("log-sync"), QStringLiteral("a log flush"));
    startDetached(markDone(gate, finished), QStringLiteral("test"), QStringLiteral("the marker"));
    gate->settle(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *finished; }));

    EXPECT_EQ(log.lines(), GetParam().logged);
}

INSTANTIATE_TEST_SUITE_P(
    DetachedTask, StartDetached,
    ::testing::Values(
        DetachedCase{"throws_before_its_first_suspension", &throwsAtOnce,
                     {QStringLiteral("[error] [log-sync] a log flush failed {\"error\":\"disk full\"}")}},
        DetachedCase{"throws_after_resuming", &throwsAfterSuspending,
                     {QStringLiteral("[error] [log-sync] a log flush failed {\"error\":\"disk full\"}")}},
        DetachedCase{"throws_no_standard_exception", &throwsSomethingElse,
                     {QStringLiteral("[error] [log-sync] a log flush failed {\"error\":\"unknown exception\"}")}},
        DetachedCase{"ends_well", &endsWell, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
