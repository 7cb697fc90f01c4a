#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <stdexcept>

namespace TestSupport {

namespace detail {

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& failure, bool& done)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr& failure, bool& done)
{
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
}

inline void spin(const bool& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!done)
        throw std::runtime_error("coroutine did not finish in time");
}

}  // namespace detail

// Runs a coroutine to its end on the event loop and returns its value or
// rethrows its exception; fails instead of hanging after `timeoutMs` of real time.
template <typename T>
T run(QCoro::Task<T> task, int timeoutMs = 5000)
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = detail::capture(std::move(task), result, failure, done);
    detail::spin(done, timeoutMs);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void run(QCoro::Task<> task, int timeoutMs = 5000)
{
    std::exception_ptr failure;
    bool done = false;
    auto wrapper = detail::captureVoid(std::move(task), failure, done);
    detail::spin(done, timeoutMs);
    if (failure)
        std::rethrow_exception(failure);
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
