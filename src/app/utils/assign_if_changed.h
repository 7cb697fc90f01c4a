#pragma once

#include <utility>

// Assigns `value` to `field` when they differ; true when it did, so a batch of
// assignments can notify once: `dirty |= assignIfChanged(a, x);`.
template <typename T, typename U>
bool assignIfChanged(T& field, U&& value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}
