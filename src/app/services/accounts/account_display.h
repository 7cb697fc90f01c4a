#pragma once

#include "services/accounts/auth_api_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// What the accounts service shows of an account.
struct AccountDisplay {
    std::optional<QString> email;  // never empty
    bool isPrivateEmail = false;

    // `value` must be an object whose `email` is absent, null or non-empty
    // text and whose `is_private_email` is a boolean; otherwise
    // "bad_response" with a detail that begins with `context` and names the
    // object's keys (or says there was no account object).
    static Expected<AccountDisplay, AuthApiError> fromJson(simdjson::dom::element value, const QString& context);

    bool operator==(const AccountDisplay&) const = default;
};
