#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <optional>

namespace TestSupport {

// Runs a coroutine to its end on the event loop, failing the test when it
// takes longer than `timeoutMs` of real time instead of hanging the suite.
template <typename T>
T run(QCoro::Task<T> task, int timeoutMs = 5000)
{
    std::optional<T> result;
    bool done = false;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&](auto&& value) {
        result.emplace(std::forward<decltype(value)>(value));
        done = true;
        loop.quit();
    });
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        throw std::runtime_error("coroutine did not finish in time");
    return std::move(*result);
}

inline void run(QCoro::Task<> task, int timeoutMs = 5000)
{
    bool done = false;
    QEventLoop loop;
    QCoro::connect(std::move(task), &loop, [&] {
        done = true;
        loop.quit();
    });
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        throw std::runtime_error("coroutine did not finish in time");
}

// Processes events until `condition` holds or `timeoutMs` passes; answers whether it held.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

}  // namespace TestSupport
