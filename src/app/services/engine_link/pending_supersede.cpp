/*
 * Words the line for an abandoned move, with the cause taken from how far the new address got.
 */
#include "services/engine_link/pending_supersede.h"

QString PendingSupersede::rollBackLine() const
{
    QString cause;
    // Tested first, because an engine that answered with another id may have completed its
    // handshake too.
    if (answeredInstallId)
        cause = QStringLiteral(" answered as install id ") + *answeredInstallId + QStringLiteral(", not ") + expectedInstallId;
    else if (handshakeCompleted)
        cause = QStringLiteral(" dropped before it named itself as install id ") + expectedInstallId;
    else
        cause = QStringLiteral(" never completed a handshake");
    return QStringLiteral("superseding address ") + newAddress + cause + QStringLiteral(" — rolling back to ") + oldAddress
        + QStringLiteral(" (it was never persisted)");
}
