#pragma once

#include <QCoroFwd>
#include <QString>

#include <exception>
#include <functional>

// Lets a coroutine that nobody awaits run to its end. Whatever it throws is
// written to the log at error level under `tag`, as "<what> failed", and never
// reaches the event loop or vanishes unseen.
void startDetached(QCoro::Task<void> task, QString tag, QString what);

// The same, with the caller deciding what becomes of an error it throws.
void startDetached(QCoro::Task<void> task, std::function<void(std::exception_ptr)> onFailure);
