/*
 * Reads the account service's deletion reply leniently, leaning towards telling the user to remove
 * access by hand whenever the outcome is unclear.
 */
#include "services/accounts/account_deletion_result.h"

#include "utils/json_object_reader.h"

#include <QStringList>
#include <simdjson.h>

AccountDeletionResult AccountDeletionResult::fromReply(simdjson::dom::object reply)
{
    static const QStringList knownAppleOutcomes = {QStringLiteral("none"), QStringLiteral("revoked"),
                                                   QStringLiteral("queued"), QStringLiteral("manual_required")};
    const JsonObjectReader reader(reply);
    const std::optional<QString> apple = reader.optionalString("apple_revoke");
    AccountDeletionResult result;
    result.appleRevoke = apple && knownAppleOutcomes.contains(*apple) ? *apple : QStringLiteral("unknown");
    // Manual work is ruled out just for "none" and "revoked", and then only if the flag is not
    // true: "queued" gives true even without the flag.
    result.appleManualRequired = reader.optionalBool("apple_manual_revoke_required") == std::optional(true)
        || (result.appleRevoke != QStringLiteral("none") && result.appleRevoke != QStringLiteral("revoked"));
    // An absent outcome compares unequal to "none", so it gives true.
    result.googleManualRemovalRequired = reader.optionalBool("google_manual_revoke_required") == std::optional(true)
        || reader.optionalString("google_revoke") != QStringLiteral("none");
    return result;
}
