/*
 * Builds the one text form that both what() and toString give for a vault error.
 */
#include "services/accounts/token_vault_error.h"

namespace {

QString tokenVaultErrorText(const QString& operation, const QString& message, bool permanent)
{
    return QStringLiteral("TokenVaultError(") + operation + QStringLiteral(": ") + message +
           (permanent ? QStringLiteral(", permanent)") : QStringLiteral(")"));
}

}  // namespace

// The base class is built before the members, so the text is made while the parameters still hold
// their values, before the moves.
TokenVaultError::TokenVaultError(QString operation, QString message, bool permanent)
    : std::runtime_error(tokenVaultErrorText(operation, message, permanent).toStdString())
    , _operation(std::move(operation))
    , _message(std::move(message))
    , _permanent(permanent)
{
}

QString TokenVaultError::toString() const
{
    return tokenVaultErrorText(_operation, _message, _permanent);
}
