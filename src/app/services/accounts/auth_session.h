#pragma once

#include "services/accounts/auth_api_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QString>

#include <optional>

// The session the accounts service opened: both tokens and, when it named
// one, the account's id. The access token's lifetime is checked, not kept.
struct AuthSession {
    QString accessToken;
    QString refreshToken;
    std::optional<QString> userId;

    // Fails with "bad_response" naming the reply's keys when a token is
    // missing or empty, `expires_in` is no integer, or a required user id is
    // missing or empty; an optional one that is not usable text is none.
    static Expected<AuthSession, AuthApiError> fromReply(simdjson::dom::object reply, bool userIdRequired);

    bool operator==(const AuthSession&) const = default;
};
