/*
 * Translates a join failure into the headline and advice that JoinFlowPage::makeFailure() puts on
 * its failure screen. It is a plain lookup without state. Several texts refer to buttons which
 * that screen offers under its own conditions, so wording here and buttons there have to be
 * changed together.
 */
#include "widgets/guests/join_failure_copy.h"

JoinFailureCopy joinFailureCopy(GuestJoinFailure failure)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a failure is added.
    switch (failure) {
    case GuestJoinFailure::badCode:
        // "Try again" is the label of the button the failure screen shows for this case, so the
        // two must stay the same.
        return {QStringLiteral("That isn't a join code or link"),
                QStringLiteral("Ask the host to send the join link again, then tap Try again and paste it.")};
    case GuestJoinFailure::hostNotFound:
        // The last sentence goes with the "Type the address" button, which the failure screen adds
        // for this failure and which opens the address field.
        return {QStringLiteral("Couldn't find that host"),
                QStringLiteral("Check that you're on the same Wi-Fi as the host, then try again. If the host still "
                               "doesn't show up, ask them for the address and type it in.")};
    case GuestJoinFailure::guestsOff:
        return {QStringLiteral("The host has guests turned off"),
                QStringLiteral("Ask the host to turn guests back on, then join again.")};
    case GuestJoinFailure::accountRemoved:
        return {QStringLiteral("Disconnected after this device signed out"),
                QStringLiteral("This device was connected through your account. Sign back in, then join again.")};
    case GuestJoinFailure::accountSwitched:
        // "Rejoin" is offered only while the session is in its failed phase and still holds both
        // the payload and the host. Otherwise the screen shows "Try again" in its place.
        return {QStringLiteral("Disconnected after you switched accounts"),
                QStringLiteral("This device was connected through your previous account. Rejoin to connect with the "
                               "account you're signed in to now.")};
    case GuestJoinFailure::badSecret:
        return {QStringLiteral("The host didn't accept that code"),
                QStringLiteral("The host may have made a new code. Ask them to show you the current one.")};
    case GuestJoinFailure::network:
        return {QStringLiteral("Couldn't reach the host"),
                QStringLiteral("Check that you're on the same Wi-Fi as the host, then try again in a moment.")};
    case GuestJoinFailure::badHostAddress:
        // The example has the same form as the address field's placeholder, a host address and a
        // port separated by a colon.
        return {QStringLiteral("That address isn't valid"),
                QStringLiteral("Ask the host for its address, which looks like 192.168.1.5:6789.")};
    case GuestJoinFailure::accountMismatch:
        // Here and in the other texts that suggest continuing as a guest, the matching button
        // depends on the session's canJoinAsGuest(), not on the failure alone.
        return {QStringLiteral("Accounts don't match"),
                QStringLiteral("Sign in with the same account as the host to use this device as a host remote, or "
                               "continue as a guest.")};
    case GuestJoinFailure::hostNotSignedIn:
        return {QStringLiteral("The host isn't signed in"),
                QStringLiteral("Ask the host to sign in to use this device as a host remote, or continue as a guest.")};
    case GuestJoinFailure::hostProofRejected:
        return {QStringLiteral("The host didn't accept your account"),
                QStringLiteral("Check the date and time on this device and the host, then try again.")};
    case GuestJoinFailure::hostCannotVerify:
        return {QStringLiteral("The host couldn't check your account"),
                QStringLiteral("Ask the host to connect to the internet once, then try again, or continue as a guest.")};
    case GuestJoinFailure::needsInternetToPair:
        // The two sentences follow the order of the buttons when joining as a guest is possible:
        // "Continue as guest" first, "Try pairing again" after it.
        return {QStringLiteral("Pairing needs internet"),
                QStringLiteral("You can join as a guest now without internet. To use this device as a host remote, get "
                               "online once to pair it.")};
    case GuestJoinFailure::hostProofUnavailable:
        return {QStringLiteral("Couldn't check your account"),
                QStringLiteral("Check that this device is still signed in, then try again.")};
    case GuestJoinFailure::pairingKeyMismatch:
        return {QStringLiteral("This network changed the join"),
                QStringLiteral("Move this device and the host to a network you trust, like a phone hotspot, then pair "
                               "again there.")};
    case GuestJoinFailure::noIdentity:
        return {QStringLiteral("Couldn't start joining"), QStringLiteral("Restart Quorbel and try again.")};
    }
    // Reached only by a value without a case above; both texts are empty then.
    return {};
}
