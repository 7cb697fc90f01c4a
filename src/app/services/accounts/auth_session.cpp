/*
 * Checks a session reply and yields either an AuthSession or one "bad_response" error, returned as
 * a value rather than thrown.
 */
#include "services/accounts/auth_session.h"

#include "services/accounts/auth_reply_keys.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<AuthSession, AuthApiError> AuthSession::fromReply(simdjson::dom::object reply, bool userIdRequired)
{
    const JsonObjectReader reader(reply);
    const std::optional<QString> accessToken = reader.optionalString("access_token");
    const std::optional<QString> refreshToken = reader.optionalString("refresh_token");
    std::optional<QString> userId = reader.optionalString("user_id");
    // An empty id counts as absent: it fails the check below when an id is required, otherwise the
    // session simply has none.
    if (userId && userId->isEmpty())
        userId.reset();
    if (!accessToken || accessToken->isEmpty() || !refreshToken || refreshToken->isEmpty()
        || !reader.optionalInt("expires_in") || (userIdRequired && !userId)) {
        // Only key names go into the detail, because the reply's values can include tokens.
        return AuthApiError(QStringLiteral("bad_response"), std::nullopt,
                            QStringLiteral("session reply missing fields: ") + authReplyKeys(reply));
    }
    return AuthSession{*accessToken, *refreshToken, std::move(userId)};
}
