#pragma once

#include "utils/resume_later.h"

#include <coroutine>

// `co_await NextEventLoopTurn{}` lets the event loop run once before the
// coroutine goes on.
struct NextEventLoopTurn {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const { resumeLater(waiting); }
    void await_resume() const noexcept {}
};
