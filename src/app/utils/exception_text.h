#pragma once

#include <QString>

#include <exception>

// The log form of a caught error: an engine error's text, another error's
// message, "unknown error" for anything else.
[[nodiscard]] QString exceptionText(const std::exception_ptr& error);
