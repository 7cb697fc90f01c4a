/*
 * Makes random hexadecimal nonces and keeps one of them for the life of the process.
 */
#include "services/accounts/account_diagnostic_nonce.h"

QString newAccountDiagnosticNonce(const SecureRandom::Source& random)
{
    return QString::fromLatin1(random(16).toHex());
}

const QString& accountSessionProcessNonce()
{
    static const QString nonce = newAccountDiagnosticNonce();
    return nonce;
}
