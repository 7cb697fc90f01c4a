#pragma once

#include <QString>

#include <exception>
#include <utility>

// Writes an exception that nobody caught to the log at error level under
// `tag`, as "<what> failed" with the error's text as detail.
void logUncaught(const QString& tag, const QString& what, const std::exception_ptr& error) noexcept;

// Runs `body` where nothing may escape to the event loop (a timer callback,
// a slot, a hook's caller): whatever it throws is logged and goes no further.
template <typename Body, typename... Args>
void runGuarded(const QString& tag, const QString& what, Body&& body, Args&&... args) noexcept
{
    try {
        std::forward<Body>(body)(std::forward<Args>(args)...);
    } catch (...) {
        logUncaught(tag, what, std::current_exception());
    }
}

// `body` wrapped as a callback for a timer or a slot that runs it guarded.
template <typename Body>
[[nodiscard]] auto guarded(QString tag, QString what, Body body)
{
    return [tag = std::move(tag), what = std::move(what), body = std::move(body)](auto&&... args) mutable noexcept {
        runGuarded(tag, what, body, std::forward<decltype(args)>(args)...);
    };
}
