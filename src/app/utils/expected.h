#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

// A value or the error that prevented it (the standard library's std::expected
// arrives with C++23; this is the small part of it we use).
template <typename T, typename E>
class [[nodiscard]] Expected {
public:
    Expected(T value) : _state(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : _state(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return _state.index() == 0; }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const& { assert(ok()); return std::get<0>(_state); }
    [[nodiscard]] T& value() & { assert(ok()); return std::get<0>(_state); }
    [[nodiscard]] T&& value() && { assert(ok()); return std::get<0>(std::move(_state)); }
    [[nodiscard]] const E& error() const { assert(!ok()); return std::get<1>(_state); }

    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

private:
    std::variant<T, E> _state;
};

// The form of an operation that gives no value: done, or the error.
template <typename E>
class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    Expected(E error) : _error(std::move(error)) {}

    [[nodiscard]] bool ok() const { return !_error.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const E& error() const { assert(!ok()); return *_error; }

private:
    std::optional<E> _error;
};
