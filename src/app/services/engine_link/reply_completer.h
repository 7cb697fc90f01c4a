#pragma once

#include "services/engine_link/engine_frame.h"

#include <coroutine>
#include <exception>
#include <optional>

// What a waiting request ends with: the engine's reply or the error that
// ended its wait. It settles once; later settlements are ignored. The
// awaiting coroutine resumes on a later turn of the event loop, never inside
// the frame handling or clean-up that settled it.
class ReplyCompleter final {
public:
    // What `co_await completer.settled()` waits on: answers the reply or
    // throws the error. It refers to the completer, which must outlive it.
    class Awaiter final {
    public:
        explicit Awaiter(ReplyCompleter& completer) : _completer(&completer) {}
        [[nodiscard]] bool await_ready() const noexcept { return _completer->isSettled(); }
        void await_suspend(std::coroutine_handle<> waiting) { _completer->_waiting = waiting; }
        EngineFrame await_resume() { return _completer->result(); }

    private:
        ReplyCompleter* _completer;
    };

    ReplyCompleter() = default;
    ReplyCompleter(const ReplyCompleter&) = delete;
    ReplyCompleter& operator=(const ReplyCompleter&) = delete;

    [[nodiscard]] bool isSettled() const { return _reply.has_value() || _error != nullptr; }

    void complete(EngineFrame reply);
    void fail(std::exception_ptr error);

    [[nodiscard]] Awaiter settled() { return Awaiter(*this); }

private:
    EngineFrame result() const;
    void resumeWaiter();

    std::optional<EngineFrame> _reply;
    std::exception_ptr _error;
    std::coroutine_handle<> _waiting;
};
