#pragma once

#include <coroutine>

// Resumes `waiting` on a later turn of the event loop (at once when there is
// no event loop), so a coroutine never runs inside the code that woke it.
void resumeLater(std::coroutine_handle<> waiting);
