#pragma once

#include <QCoroFwd>
#include <QString>

#include <exception>
#include <optional>

// What an awaited operation ended with: its value, or the text form of the
// exception it raised.
template <typename T>
struct Attempt {
    std::optional<T> value;
    QString error;
};

// Awaits `task`, keeping an exception's text instead of letting it through.
// Errors that are not exceptions pass through.
template <typename T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> task)
{
    Attempt<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    co_return outcome;
}
