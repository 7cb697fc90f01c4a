#pragma once

#include <QString>

#include <exception>
#include <utility>

// Writes an error that nothing else caught to the log at error level under
// `tag`, as "<what> failed" with the error's text in the detail.
void logFailure(const QString& tag, const QString& what, const std::exception_ptr& error);

// Runs `body` where Qt's event loop calls in (a timer callback, a slot, a
// posted call): whatever it throws is logged by `logFailure` and goes no further.
template <typename Body>
void runLoggingFailure(const QString& tag, const QString& what, Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
        logFailure(tag, what, std::current_exception());
    }
}

// `body` as a callback for a timer or a slot that runs it through
// `runLoggingFailure`, handing on whatever arguments it is called with.
template <typename Body>
[[nodiscard]] auto loggingFailure(QString tag, QString what, Body body)
{
    return [tag = std::move(tag), what = std::move(what), body = std::move(body)](auto&&... args) mutable noexcept {
        runLoggingFailure(tag, what, [&] { body(std::forward<decltype(args)>(args)...); });
    };
}
