#pragma once

#include "utils/resume_later.h"

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

// A value that arrives once and may be awaited by several coroutines. The
// first `settle` wins and later ones are ignored; the waiters resume on a
// later turn of the event loop, never inside the code that settled it. Keep
// it in a `shared_ptr` held by every waiter, so it outlives their waits.
template <typename T>
class SettleOnce final {
public:
    class Awaiter final {
    public:
        explicit Awaiter(SettleOnce& owner) : _owner(&owner) {}
        [[nodiscard]] bool await_ready() const noexcept { return _owner->isSettled(); }
        void await_suspend(std::coroutine_handle<> waiting) { _owner->_waiting.push_back(waiting); }
        T await_resume() const { return *_owner->_value; }

    private:
        SettleOnce* _owner;
    };

    SettleOnce() = default;
    SettleOnce(const SettleOnce&) = delete;
    SettleOnce& operator=(const SettleOnce&) = delete;

    [[nodiscard]] bool isSettled() const { return _value.has_value(); }
    [[nodiscard]] const std::optional<T>& value() const { return _value; }

    void settle(T value)
    {
        if (_value)
            return;
        _value.emplace(std::move(value));
        for (const std::coroutine_handle<> waiting : std::exchange(_waiting, {}))
            resumeLater(waiting);
    }

    [[nodiscard]] Awaiter wait() { return Awaiter(*this); }

private:
    std::optional<T> _value;
    std::vector<std::coroutine_handle<>> _waiting;
};
