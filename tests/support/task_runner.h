#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace TestSupport {

// How long a test waits in real time for what it checks before it fails. It
// only runs out when the awaited thing never comes, so it is generous: a
// loaded machine or a sanitizer build may take seconds for a loopback round.
inline constexpr int kDeadlineMs = 30'000;

namespace detail {

// What a run found out. The waiting side and the coroutine share it, so a
// coroutine that finishes after `run` gave up writes into memory that is
// still alive, never into the stack of a `run` that has returned.
template <typename T>
struct Outcome {
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
};

template <>
struct Outcome<void> {
    std::exception_ptr failure;
    bool done = false;
};

template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->result.emplace(co_await std::move(task));
    } catch (...) {
        outcome->failure = std::current_exception();
    }
    outcome->done = true;
}

}  // namespace detail

// How a coroutine started by `start` ended, once `done`.
template <typename T>
using Started = detail::Outcome<T>;

// Lets a coroutine run on its own; its outcome fills in when it ends.
template <typename T>
std::shared_ptr<Started<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Started<T>>();
    detail::capture(std::move(task), outcome);
    return outcome;
}

namespace detail {

template <typename T>
std::shared_ptr<Outcome<T>> runToEnd(QCoro::Task<T> task, int timeoutMs)
{
    auto outcome = start(std::move(task));
    const QDeadlineTimer deadline(timeoutMs);
    while (!outcome->done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!outcome->done)
        throw std::runtime_error("coroutine did not finish in time");
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    return outcome;
}

}  // namespace detail

// Runs a coroutine to its end on the event loop and returns its value or
// rethrows its exception; fails instead of hanging after `timeoutMs` of real
// time (the coroutine then goes on by itself).
template <typename T>
T run(QCoro::Task<T> task, int timeoutMs = kDeadlineMs)
{
    return std::move(*detail::runToEnd(std::move(task), timeoutMs)->result);
}

inline void run(QCoro::Task<> task, int timeoutMs = kDeadlineMs)
{
    detail::runToEnd(std::move(task), timeoutMs);
}

// Processes events until `condition` holds or `timeoutMs` passes; answers whether it held.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = kDeadlineMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Lets the event loop run for `ms` of real time, for checks that something did
// not happen. Only such checks use it: a fixed wait there can let a fault slip
// by on a slow machine but never fails a sound run, while a check that waits
// for something to happen uses `waitUntil`.
inline void settleFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

}  // namespace TestSupport
