#pragma once

#include "state/sign_out_reason.h"

#include <QString>

#include <cstdint>

// The pending notice of an involuntary sign-out. Each notice the store
// queues is a distinct one, so dismissing an older notice leaves a newer
// notice of the same reason in place.
struct SignOutNotice {
    SignOutReason reason = SignOutReason::expired;
    std::uint64_t serial = 0;

    // "SignOutNotice(<reason>)"
    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("SignOutNotice(") + signOutReasonName(reason) + u')';
    }

    bool operator==(const SignOutNotice&) const = default;
};
