#pragma once

#include "services/accounts/account_display.h"

#include <QString>

#include <optional>

// What the accounts service shows of another computer's pending sign-in
// before the user approves or denies it.
struct DeviceGrantView {
    QString hostName;
    QString platform;
    std::optional<bool> sameNetwork;  // none when the service does not know
    AccountDisplay account;           // the account that computer will be signed in to

    bool operator==(const DeviceGrantView&) const = default;
};
