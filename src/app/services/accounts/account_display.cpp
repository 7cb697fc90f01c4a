/*
 * Decodes the account object of a reply, answering an error instead of throwing when a field does
 * not fit.
 */
#include "services/accounts/account_display.h"

#include "services/accounts/auth_reply_keys.h"
#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<AccountDisplay, AuthApiError> AccountDisplay::fromJson(simdjson::dom::element value, const QString& context)
{
    simdjson::dom::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        return AuthApiError(QStringLiteral("bad_response"), std::nullopt, context + QStringLiteral(" carried no account"));
    const JsonObjectReader reader(object);
    const std::optional<QString> email = reader.optionalString("email");
    // Absence is acceptable, but an `email` that `has` reports must read as non-empty text; an
    // empty string is refused rather than taken as no email.
    const bool emailReadable = reader.has("email") ? email && !email->isEmpty() : true;
    const std::optional<bool> isPrivateEmail = reader.optionalBool("is_private_email");
    if (!emailReadable || !isPrivateEmail) {
        // The detail is built from the reply's keys to show what arrived.
        return AuthApiError(QStringLiteral("bad_response"), std::nullopt,
                            context + QStringLiteral(" account fields: ") + authReplyKeys(object));
    }
    return AccountDisplay{email, *isPrivateEmail};
}
