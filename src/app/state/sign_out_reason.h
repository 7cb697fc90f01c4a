#pragma once

#include <QString>

// Why the account was signed out without the user asking.
enum class SignOutReason {
    expired,
    accountDeleted,
    accountSuspended,
    signedOutOnComputer,
};

[[nodiscard]] QString signOutReasonName(SignOutReason reason);
