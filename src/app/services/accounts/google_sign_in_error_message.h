#pragma once

#include "utils/json_writer.h"

#include <QString>

#include <exception>

// The sentence the user sees when Google sign-in failed.
[[nodiscard]] QString googleSignInErrorMessage(const std::exception_ptr& error);

// The log detail of such a failure: {"code": "no_id_token" | "unavailable" |
// "browser_flow_failed" | "server_exchange_failed" | "unexpected_failure"}.
[[nodiscard]] OrderedJson googleSignInDiagnostic(const std::exception_ptr& error);
