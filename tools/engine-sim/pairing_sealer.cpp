/*
 * Encrypts content so that only the holder of a device's X25519 private key can open it. seal()
 * makes a one-time key pair, derive() combines it with the device's public key into a shared
 * secret, hkdf() turns that into an AES-256 key, and AES-GCM encrypts the content and
 * authenticates the label. No state is kept between calls, and every failure becomes an exception
 * through check().
 */
#include "pairing_sealer.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace {

// The deleter is a function pointer, so each owner must also be given the free function as its
// second constructor argument.
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype(Free)>;

// Throws on failure; the owners then free their OpenSSL objects as the stack unwinds.
void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("pairing sealer: ") + what);
}

// data() detaches a shared array first, so writing through this pointer leaves other copies
// unchanged.
unsigned char* bytes(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

// The peer key must be 32 raw bytes; with any other length OpenSSL returns null and the first
// check throws.
QByteArray derive(EVP_PKEY* own, const QByteArray& peerPublic)
{
    Owned<EVP_PKEY, EVP_PKEY_free> peer(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, reinterpret_cast<const unsigned char*>(peerPublic.constData()),
                                    size_t(peerPublic.size())),
        EVP_PKEY_free);
    check(peer != nullptr, "the device key");
    Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new(own, nullptr), EVP_PKEY_CTX_free);
    QByteArray shared(32, '\0');
    size_t length = 32;
    check(context && EVP_PKEY_derive_init(context.get()) == 1 && EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1
              && EVP_PKEY_derive(context.get(), bytes(shared), &length) == 1,
          "X25519");
    return shared;
}

// Arguments are taken by value because the parameters need writable pointers. They point into
// these arrays without copying, so the arrays must live until the derivation is done.
QByteArray hkdf(QByteArray secret, QByteArray info)
{
    Owned<EVP_KDF, EVP_KDF_free> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    Owned<EVP_KDF_CTX, EVP_KDF_CTX_free> context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr, EVP_KDF_CTX_free);
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), size_t(secret.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray key(32, '\0');
    check(context && EVP_KDF_derive(context.get(), bytes(key), size_t(key.size()), params) == 1, "HKDF");
    return key;
}

}  // namespace

namespace PairingSealer {

nlohmann::ordered_json seal(const QByteArray& devicePublicKey, const QByteArray& content, const QByteArray& label, int nonceBytes)
{
    Owned<EVP_PKEY, EVP_PKEY_free> ephemeral(EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519"), EVP_PKEY_free);
    check(ephemeral != nullptr, "the ephemeral key");
    QByteArray ephemeralPublic(32, '\0');
    size_t length = 32;
    check(EVP_PKEY_get_raw_public_key(ephemeral.get(), bytes(ephemeralPublic), &length) == 1, "the ephemeral public key");
    // Both public keys enter the derivation after the label, so the opener must join the three in
    // this same order to get the same key.
    QByteArray key = hkdf(derive(ephemeral.get(), devicePublicKey), label + devicePublicKey + ephemeralPublic);

    QByteArray nonce(nonceBytes, '\0');
    check(RAND_bytes(bytes(nonce), nonceBytes) == 1, "the nonce");
    Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray aad = label;
    QByteArray plain = content;
    // GCM keeps the length, and the 16 extra bytes hold the tag: 100 bytes of content give 116,
    // with the tag at offset 100.
    QByteArray sealed(content.size() + 16, '\0');
    int written = 0;
    int ignored = 0;
    // The order is fixed: the nonce length comes before the key and nonce, the label (no output
    // buffer) before the content, and the tag can be read only after the final step. Empty content
    // skips its update, leaving just the tag.
    check(cipher && EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
              && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, nonceBytes, nullptr) == 1
              && EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1
              && EVP_EncryptUpdate(cipher.get(), nullptr, &ignored, bytes(aad), int(aad.size())) == 1
              && (plain.isEmpty() || EVP_EncryptUpdate(cipher.get(), bytes(sealed), &written, bytes(plain), int(plain.size())) == 1)
              && EVP_EncryptFinal_ex(cipher.get(), bytes(sealed) + written, &ignored) == 1
              && EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, 16, bytes(sealed) + content.size()) == 1,
          "AES-256-GCM");
    // The label is not part of the record, so the opener must already know it.
    return {{"alg", "x25519-hkdf-sha256-aes256gcm"},
            {"epk", ephemeralPublic.toBase64().toStdString()},
            {"nonce", nonce.toBase64().toStdString()},
            {"ciphertext", sealed.toBase64().toStdString()}};
}

}  // namespace PairingSealer
