/*
 * Opens pairing envelopes sealed for an X25519 public key, and makes the key pairs that do so.
 * Opening runs in a fixed chain: check the envelope's fields, agree on a shared secret with the
 * sender's ephemeral key, derive an AES-256-GCM key from it by HKDF, then decrypt and
 * authenticate. The build's pairing label enters both the derivation and the authenticated data,
 * so sealer and opener must use the same one. A separate helper answers challenges with an HMAC.
 * OpenSSL failures in the opening chain become a `PairingSealError`, while the key and derivation
 * helpers answer null or none.
 */
#include "services/pairing/x25519_pairing_crypto.h"

#include "constants/build_settings.h"
#include "utils/engine_excerpt.h"
#include "utils/json_document.h"

#include <simdjson.h>

#include <QStringDecoder>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

namespace {

using PKeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PKeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;
using CipherContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using KdfPtr = std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)>;
using KdfContextPtr = std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)>;

// Bytes that are wiped when they go.
class SecretBytes {
public:
    explicit SecretBytes(qsizetype size) : _bytes(size, '\0') {}
    // Wipes the current `size()` bytes before the buffer is freed, on early returns too.
    ~SecretBytes() { OPENSSL_cleanse(_bytes.data(), size_t(_bytes.size())); }
    // Not copyable, so one object stays responsible for wiping its buffer.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    [[nodiscard]] unsigned char* data() { return reinterpret_cast<unsigned char*>(_bytes.data()); }
    [[nodiscard]] const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(_bytes.constData()); }
    [[nodiscard]] qsizetype size() const { return _bytes.size(); }
    void resize(qsizetype size) { _bytes.resize(size); }
    // `QByteArray` shares its buffer between copies. A copy kept past this object's life would
    // make `data()` in the destructor detach, and the wipe would then miss the shared buffer.
    [[nodiscard]] const QByteArray& bytes() const { return _bytes; }

private:
    QByteArray _bytes;
};

// Used as the start of the HKDF info and as GCM's additional data, so changing it makes envelopes
// sealed under the old label fail to open.
const QByteArray& label()
{
    static const QByteArray bytes(BuildSettings::kPairingLabel);
    return bytes;
}

PairingSealError sealError(const QString& message)
{
    return PairingSealError{message};
}

// Gives failures from the key agreement up to the tag check one common prefix, apart from the
// errors about a malformed envelope.
PairingSealError notAuthenticated(const QString& why)
{
    return sealError(QStringLiteral("pairing seal did not authenticate: ") + why);
}

// The seal's key: HKDF-SHA256 over the shared secret; info = label, recipient key, sender key.
bool deriveKey(const SecretBytes& shared, const QByteArray& recipientKey, const QByteArray& senderKey, SecretBytes& key)
{
    // The order of the parts is part of the key: swapping the two public keys would derive a
    // different one. The length asked for is the size of `key`, so the copy below fills it
    // exactly.
    std::optional<QByteArray> derived = X25519PairingCrypto::hkdfSha256(shared.bytes(), label() + recipientKey + senderKey, int(key.size()));
    if (!derived)
        return false;
    std::copy(derived->cbegin(), derived->cend(), key.data());
    OPENSSL_cleanse(derived->data(), size_t(derived->size()));
    return true;
}

// The envelope's text field `name`, Base64-decoded; an error message otherwise.
Expected<QByteArray, QString> base64Field(const simdjson::dom::object& envelope, const char* name)
{
    const auto field = envelope.at_key(name);
    if (field.error())
        return QStringLiteral("\"%1\" is missing").arg(QLatin1String(name));
    std::string_view text;
    if (field.get_string().get(text))
        return QStringLiteral("\"%1\" is not text").arg(QLatin1String(name));
    // Without the abort option Qt skips characters that are not Base64, and a damaged field would
    // pass as shorter bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QStringLiteral("\"%1\" is not Base64").arg(QLatin1String(name));
    return decoded.decoded;
}

// Holds the private key as an OpenSSL object and the matching public key as raw bytes. The public
// key is both what the sealer is given and the recipient part of the key derivation, so the two
// must belong together.
class X25519PairingKeyPair final : public PairingKeyPair {
public:
    explicit X25519PairingKeyPair(PKeyPtr key, QByteArray publicKey)
        : _key(std::move(key))
        , _publicKey(std::move(publicKey))
    {
    }

    [[nodiscard]] QString publicKeyBase64() const override { return QString::fromLatin1(_publicKey.toBase64()); }

    // Checks the envelope from cheap to costly: JSON shape, algorithm, the three Base64 fields,
    // their sizes, and only then the key agreement, derivation and decryption.
    [[nodiscard]] Expected<QByteArray, PairingSealError> open(const QByteArray& envelopeJson) const override
    {
        const JsonDocument document = JsonDocument::parse(std::string_view(envelopeJson.constData(), size_t(envelopeJson.size())));
        simdjson::dom::object envelope;
        if (!document.ok() || document.root().get_object().get(envelope))
            return sealError(QStringLiteral("malformed pairing seal envelope: not a JSON object"));

        const auto alg = envelope.at_key("alg");
        std::string_view algText;
        // An absent `alg` and a JSON null give the same message. Ruling out the lookup error here
        // is also what permits `value_unsafe()` below.
        if (alg.error() || alg.is_null())
            return sealError(QStringLiteral("unknown pairing seal algorithm: null"));
        if (alg.get_string().get(algText))
            return sealError(QStringLiteral("unknown pairing seal algorithm: ") + EngineExcerpt::of(alg.value_unsafe()));
        // The name must match exactly, including case.
        if (algText != X25519PairingCrypto::kAlgorithm)
            return sealError(QStringLiteral("unknown pairing seal algorithm: ") + EngineExcerpt::ofUtf8(algText));

        QByteArray parts[3];
        const char* names[] = {"epk", "nonce", "ciphertext"};
        for (int i = 0; i < 3; ++i) {
            Expected<QByteArray, QString> field = base64Field(envelope, names[i]);
            if (!field)
                return sealError(QStringLiteral("malformed pairing seal envelope: ") + field.error());
            parts[i] = std::move(field).value();
        }
        const QByteArray& epk = parts[0];
        const QByteArray& nonce = parts[1];
        const QByteArray& sealed = parts[2];
        if (epk.size() != X25519PairingCrypto::kKeyBytes)
            return sealError(QStringLiteral("pairing seal ephemeral key is %1 bytes, not 32").arg(epk.size()));
        // A ciphertext of exactly the tag's size passes. Its content is then empty, and even with
        // a valid tag it is refused later because empty text is not JSON.
        if (sealed.size() < X25519PairingCrypto::kTagBytes)
            return sealError(QStringLiteral("pairing seal ciphertext is too short to carry its authentication tag"));
        // GCM needs a nonce of at least one byte. Other lengths are accepted and passed to the
        // cipher.
        if (nonce.isEmpty())
            return sealError(QStringLiteral("malformed pairing seal envelope: \"nonce\" is empty"));

        SecretBytes shared(X25519PairingCrypto::kKeyBytes);
        if (!agree(epk, shared))
            return notAuthenticated(QStringLiteral("the key agreement failed"));
        SecretBytes key(X25519PairingCrypto::kKeyBytes);
        // This pair is the recipient and the envelope's `epk` the sender, matching the order in
        // the HKDF info.
        if (!deriveKey(shared, _publicKey, epk, key))
            return notAuthenticated(QStringLiteral("the key derivation failed"));
        return decrypt(key, nonce, sealed);
    }

private:
    // Computes the X25519 shared secret from the private key and the peer's public key.
    bool agree(const QByteArray& peerPublic, SecretBytes& shared) const
    {
        const PKeyPtr peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr,
                                                       reinterpret_cast<const unsigned char*>(peerPublic.constData()),
                                                       size_t(peerPublic.size())),
                           EVP_PKEY_free);
        const PKeyContextPtr context(EVP_PKEY_CTX_new(_key.get(), nullptr), EVP_PKEY_CTX_free);
        size_t length = size_t(shared.size());
        // The order matters: the context is initialised, given its peer, then derived from. The
        // chain stops at the first failure, so a null `peer` or `context` is not used. `length`
        // goes in as the room available and comes back as the bytes written, which must fill
        // `shared`.
        return peer && context && EVP_PKEY_derive_init(context.get()) == 1 && EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1
               && EVP_PKEY_derive(context.get(), shared.data(), &length) == 1 && length == size_t(shared.size());
    }

    // Splits the tag from the content, feeds the label and content to AES-256-GCM, and lets the
    // final call compare the tag.
    static Expected<QByteArray, PairingSealError> decrypt(const SecretBytes& key, const QByteArray& nonce, const QByteArray& sealed)
    {
        // The tag is the end of the sealed bytes. With a 16-byte tag, 116 sealed bytes are 100 of
        // content followed by the tag. `open` has checked the minimum, so this is not negative.
        const qsizetype contentSize = sealed.size() - X25519PairingCrypto::kTagBytes;
        const auto* content = reinterpret_cast<const unsigned char*>(sealed.constData());
        QByteArray tag = sealed.right(X25519PairingCrypto::kTagBytes);
        const CipherContextPtr context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
        int length = 0;
        // The nonce length is the envelope's, set before the key and nonce.
        if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) != 1
            || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), reinterpret_cast<const unsigned char*>(nonce.constData())) != 1
            || EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(label().constData()),
                                 int(label().size())) != 1)
            return notAuthenticated(QStringLiteral("the cipher could not be set up"));
        // The extra 16 bytes leave room for one AES block and keep the buffer from being empty
        // when there is no content.
        SecretBytes plain(contentSize + 16);
        int written = 0;
        // Empty content skips this call and leaves `written` at 0.
        if (contentSize > 0 && EVP_DecryptUpdate(context.get(), plain.data(), &written, content, int(contentSize)) != 1)
            return notAuthenticated(QStringLiteral("the content could not be decrypted"));
        // The expected tag must be set before the final call, which compares it with the computed
        // one.
        if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, X25519PairingCrypto::kTagBytes, tag.data()) != 1)
            return notAuthenticated(QStringLiteral("the tag could not be set"));
        int last = 0;
        // Until this succeeds the bytes in `plain` are unauthenticated, so no earlier step may use
        // or return them.
        if (EVP_DecryptFinal_ex(context.get(), plain.data() + written, &last) != 1)
            return notAuthenticated(QStringLiteral("the authentication tag does not match"));
        // Cuts off the spare room. For 100 content bytes `written` is 100 and `last` is 0, as GCM
        // adds no padding.
        plain.resize(written + last);

        // Only authenticated bytes are read.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)utf8.decode(plain.bytes());
        if (utf8.hasError())
            return sealError(QStringLiteral("pairing seal content is not UTF-8"));
        const JsonDocument document = JsonDocument::parse(std::string_view(plain.bytes().constData(), size_t(plain.size())));
        if (!document.ok())
            return sealError(QStringLiteral("pairing seal content is not JSON: ") + QString::fromStdString(document.error().message()));
        if (!document.root().is_object())
            return sealError(QStringLiteral("pairing seal did not contain a JSON object"));
        // Built from pointer and length as a deep copy, because `plain` is wiped on return.
        return QByteArray(plain.bytes().constData(), plain.size());
    }

    PKeyPtr _key;
    QByteArray _publicKey;
};

}  // namespace

namespace X25519PairingCrypto {

std::unique_ptr<PairingKeyPair> newKeyPair()
{
    SecretBytes privateKey(kKeyBytes);
    // Only 1 means success. On failure the buffer is not usable key material, so no pair is made.
    if (RAND_priv_bytes(privateKey.data(), int(privateKey.size())) != 1)
        return nullptr;
    return keyPairFromPrivateKey(privateKey.bytes());
}

// Answers null for a private key of the wrong length or one OpenSSL refuses. The public key is
// computed from the private one, so the pair always matches.
std::unique_ptr<PairingKeyPair> keyPairFromPrivateKey(const QByteArray& privateKey)
{
    if (privateKey.size() != kKeyBytes)
        return nullptr;
    // OpenSSL keeps its own copy of the bytes, so the caller may wipe its buffer afterwards.
    PKeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, reinterpret_cast<const unsigned char*>(privateKey.constData()),
                                             size_t(privateKey.size())),
                EVP_PKEY_free);
    if (!key)
        return nullptr;
    QByteArray publicKey(kKeyBytes, '\0');
    size_t length = size_t(publicKey.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()), &length) != 1 || length != size_t(kKeyBytes))
        return nullptr;
    return std::make_unique<X25519PairingKeyPair>(std::move(key), std::move(publicKey));
}

// Derives `length` bytes with OpenSSL's HKDF. No salt is passed, and adding one would change the
// derived keys and no longer match the sealer.
std::optional<QByteArray> hkdfSha256(const QByteArray& secret, const QByteArray& info, int length)
{
    const KdfPtr kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    // A failed fetch gives a null context too, so the one check below covers both.
    const KdfContextPtr context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr, EVP_KDF_CTX_free);
    if (!context)
        return std::nullopt;
    // Shares the caller's buffer until the non-const `data()` below detaches it. The wipe
    // therefore clears this copy and leaves the caller's secret intact.
    QByteArray key = secret;
    QByteArray infoBytes = info;
    char digest[] = "SHA256";
    // The parameters only point at `digest`, `key` and `infoBytes`, so these must stay alive and
    // unchanged until the derivation is done. The size 0 lets OpenSSL measure the digest name
    // itself.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, key.data(), size_t(key.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, infoBytes.data(), size_t(infoBytes.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, '\0');
    const bool derived = EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()), params) == 1;
    // Wiped before the result is checked, so the failure path clears the key as well.
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    if (!derived)
        return std::nullopt;
    return out;
}

// Answers the HMAC-SHA256 of the challenge as lowercase hex: 32 bytes become 64 characters. The
// key is the secret's text as UTF-8, not a decoded form of it, so both sides must use the same
// text.
QString hmacHex(const QString& challenge, const QString& secret)
{
    QByteArray key = secret.toUtf8();
    const QByteArray message = challenge.toUtf8();
    // Room for OpenSSL's largest digest; `length` says how much of it was filled.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char*>(message.constData()),
         size_t(message.size()), mac, &length);
    OPENSSL_cleanse(key.data(), size_t(key.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(mac), int(length)).toHex());
}

}  // namespace X25519PairingCrypto
