/*
 * Gives each reason a fixed text that matches its enumerator. A value outside the enumeration
 * falls through the switch and yields a null string.
 */
#include "state/sign_out_reason.h"

QString signOutReasonName(SignOutReason reason)
{
    switch (reason) {
    case SignOutReason::expired:
        return QStringLiteral("expired");
    case SignOutReason::accountDeleted:
        return QStringLiteral("accountDeleted");
    case SignOutReason::accountSuspended:
        return QStringLiteral("accountSuspended");
    case SignOutReason::signedOutOnComputer:
        return QStringLiteral("signedOutOnComputer");
    }
    return {};
}
