/*
 * Derives the PKCE challenge by hashing the verifier and writing the digest as unpadded Base64url
 * text.
 */
#include "services/accounts/pkce.h"

#include <openssl/sha.h>

QString Pkce::base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString Pkce::challengeFor(const QString& verifier)
{
    const QByteArray ascii = verifier.toLatin1();
    QByteArray digest(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
    SHA256(reinterpret_cast<const unsigned char*>(ascii.constData()), size_t(ascii.size()),
           reinterpret_cast<unsigned char*>(digest.data()));
    // The 32 raw bytes are encoded, not their hex form, which gives 43 characters.
    return base64Url(digest);
}
