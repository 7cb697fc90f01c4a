#pragma once

#include "utils/json_dom_fwd.h"

#include <QString>

// What deleting the account did with the sign-in providers, and what the
// user still has to remove by hand.
struct AccountDeletionResult {
    QString appleRevoke;  // "none", "revoked", "queued", "manual_required" or "unknown"
    bool googleManualRemovalRequired = true;
    bool appleManualRequired = true;

    // Never fails: an unknown Apple outcome reads "unknown", and a Google
    // outcome other than "none" (absent included) needs removal by hand.
    static AccountDeletionResult fromReply(simdjson::dom::object reply);

    bool operator==(const AccountDeletionResult&) const = default;
};
