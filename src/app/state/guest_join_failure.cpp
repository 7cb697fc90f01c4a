/*
 * Names failures by their position in the enum and sorts out those for which `GuestSessionStore`
 * offers joining as an ordinary guest.
 */
#include "state/guest_join_failure.h"

#include <array>

namespace {

// Must keep the order of `GuestJoinFailure`, since the value is the index: `guestsOff` is 2 and
// reads the third entry. A value past the end makes `at` throw.
constexpr std::array kFailureNames{"badCode",         "hostNotFound",        "guestsOff",
                                   "accountRemoved",  "accountSwitched",     "badSecret",
                                   "network",         "badHostAddress",      "accountMismatch",
                                   "hostNotSignedIn", "hostProofRejected",   "hostCannotVerify",
                                   "needsInternetToPair", "hostProofUnavailable", "pairingKeyMismatch",
                                   "noIdentity"};

}  // namespace

QString guestJoinFailureName(GuestJoinFailure failure)
{
    return QString::fromLatin1(kFailureNames.at(std::size_t(failure)));
}

QString guestJoinFailureText(GuestJoinFailure failure)
{
    return QStringLiteral("GuestJoinFailure.") + guestJoinFailureName(failure);
}

bool isHostRemoteFailure(GuestJoinFailure failure)
{
    switch (failure) {
    case GuestJoinFailure::accountMismatch:
    case GuestJoinFailure::hostNotSignedIn:
    case GuestJoinFailure::hostProofRejected:
    case GuestJoinFailure::hostCannotVerify:
    case GuestJoinFailure::needsInternetToPair:
    case GuestJoinFailure::hostProofUnavailable:
    case GuestJoinFailure::pairingKeyMismatch: return true;
    // A new enum value counts as an ordinary failure until it is listed above.
    default: return false;
    }
}
