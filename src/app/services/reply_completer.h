#pragma once

#include "services/engine_frame.h"

#include <coroutine>
#include <exception>
#include <optional>

// What a waiting request ends with: the engine's reply or the error that
// ended its wait. It settles once; later settlements are ignored. The
// awaiting coroutine resumes on a later turn of the event loop, never inside
// the frame handling or clean-up that settled it.
class ReplyCompleter final {
public:
    [[nodiscard]] bool isSettled() const { return _reply.has_value() || _error != nullptr; }

    void complete(EngineFrame reply);
    void fail(std::exception_ptr error);

    // Awaited as `co_await completer`: answers the reply or throws the error.
    [[nodiscard]] bool await_ready() const noexcept { return isSettled(); }
    void await_suspend(std::coroutine_handle<> waiting) { _waiting = waiting; }
    EngineFrame await_resume();

private:
    void resumeLater();

    std::optional<EngineFrame> _reply;
    std::exception_ptr _error;
    std::coroutine_handle<> _waiting;
};
