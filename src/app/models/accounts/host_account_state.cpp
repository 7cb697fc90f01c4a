/*
 * Checks an account id against the stored hash of a deleted one, and renders the state as text.
 */
#include "models/accounts/host_account_state.h"

#include <QCryptographicHash>

bool HostAccountState::deletionMatches(const std::optional<QString>& id) const
{
    if (!deletedAccountHash)
        return false;
    if (!id)
        return true;
    // `toHex` writes lower-case digits, so a stored hash in upper case would not match.
    const QByteArray digest = QCryptographicHash::hash(id->toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(digest) == *deletedAccountHash;
}

QString HostAccountState::toString() const
{
    return QStringLiteral("HostAccountState(")
        + (claimed ? QStringLiteral("claimed:") + userId.value_or(QString()) : QStringLiteral("unclaimed")) + u')';
}
