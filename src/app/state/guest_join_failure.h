#pragma once

#include <QString>

// Why a guest journey failed, in this order.
enum class GuestJoinFailure {
    badCode,
    hostNotFound,
    guestsOff,
    accountRemoved,
    accountSwitched,
    badSecret,
    network,
    badHostAddress,
    accountMismatch,
    hostNotSignedIn,
    hostProofRejected,
    hostCannotVerify,
    needsInternetToPair,
    hostProofUnavailable,
    pairingKeyMismatch,
    noIdentity,
};

// The bare value name ("guestsOff"), as log lines name a failure.
[[nodiscard]] QString guestJoinFailureName(GuestJoinFailure failure);
// "GuestJoinFailure." followed by the value's name.
[[nodiscard]] QString guestJoinFailureText(GuestJoinFailure failure);
// The failures of a host-remote claim, after which joining as an ordinary guest is offered.
[[nodiscard]] bool isHostRemoteFailure(GuestJoinFailure failure);
