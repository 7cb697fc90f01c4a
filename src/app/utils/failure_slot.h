#pragma once

#include <exception>

// Where an engine operation that answers "no value" on failure leaves the
// error it caught, so the screen can word it. Empty when the engine refused
// the request instead of it failing.
struct FailureSlot {
    std::exception_ptr error;
};
