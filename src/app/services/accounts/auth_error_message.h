#pragma once

#include <QString>

#include <exception>

class AuthApiError;

// The one sentence the user sees for a failed account call.
[[nodiscard]] QString authErrorMessage(const AuthApiError& error);
// The same for any failure; one that is no `AuthApiError` gets the generic sentence.
[[nodiscard]] QString authErrorMessage(const std::exception_ptr& error);
