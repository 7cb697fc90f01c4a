#pragma once

#include <QByteArray>
#include <QString>

// Proof Key for Code Exchange with the S256 method (RFC 7636).
namespace Pkce {
// Base64url without the "=" padding.
[[nodiscard]] QString base64Url(const QByteArray& bytes);
// The Base64url SHA-256 digest of the verifier's ASCII bytes.
[[nodiscard]] QString challengeFor(const QString& verifier);
}  // namespace Pkce
