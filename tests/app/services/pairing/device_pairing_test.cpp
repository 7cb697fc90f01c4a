#include "constants/build_settings.h"
#include "pairing_sealer.h"
#include "platform/secure_store.h"
#include "services/pairing/adopt_sealed_pairing.h"
#include "services/pairing/pairing_credential_store.h"
#include "services/pairing/x25519_pairing_crypto.h"
#include "support/app_log_capture.h"
#include "support/fake_secure_store.h"
#include "support/memory_preference_store.h"
#include "support/task_runner.h"
#include "utils/engine_excerpt.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using TestSupport::run;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

const QByteArray kLabel(BuildSettings::kPairingLabel);

QByteArray rawPublicKey(const PairingKeyPair& pair)
{
    return QByteArray::fromBase64(pair.publicKeyBase64().toLatin1());
}

QByteArray envelopeText(const nlohmann::ordered_json& envelope)
{
    return QByteArray::fromStdString(envelope.dump());
}

QByteArray sealedPairing(const PairingKeyPair& pair, const char* content = R"({"pairing_id":"p-1","pairing_secret":"s3cret"})")
{
    return envelopeText(PairingSealer::seal(rawPublicKey(pair), QByteArray(content), kLabel));
}

TEST(PairingCrypto, KnownAnswersOfX25519HkdfAndHmac)
{
    // RFC 7748 §6.1: each side's public key from its private key.
    const std::unique_ptr<PairingKeyPair> alice =
        X25519PairingCrypto::keyPairFromPrivateKey(hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
    const std::unique_ptr<PairingKeyPair> bob =
        X25519PairingCrypto::keyPairFromPrivateKey(hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(rawPublicKey(*alice).toHex(), QByteArray("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"));
    EXPECT_EQ(rawPublicKey(*bob).toHex(), QByteArray("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"));
    EXPECT_EQ(alice->publicKeyBase64().size(), 44);
    EXPECT_EQ(X25519PairingCrypto::keyPairFromPrivateKey(QByteArray(31, 'x')), nullptr);

    // RFC 5869 A.3: no salt, no info.
    EXPECT_EQ(X25519PairingCrypto::hkdfSha256(QByteArray(22, '\x0b'), {}, 42).value_or(QByteArray()).toHex(),
              QByteArray("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"));

    EXPECT_EQ(X25519PairingCrypto::hmacHex(QStringLiteral("nonce-€1"), QStringLiteral("sécret")),
              QStringLiteral("2f14e9e07c3b5e56ea983fdb5ff020bcfb7aa9eb20cf9654c3c6bfb88634fba8"));
}

TEST(PairingCrypto, AnEnvelopeSealedForThisKeyOpensAndIsStoredForTheAccount)
{
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    PairingCredentialStore store(preferences, secrets);
    const std::unique_ptr<PairingKeyPair> pair = X25519PairingCrypto::newKeyPair();
    ASSERT_NE(pair, nullptr);

    for (const int nonceBytes : {12, 16}) {
        const QByteArray envelope =
            envelopeText(PairingSealer::seal(rawPublicKey(*pair), R"({"pairing_id":"p-1","pairing_secret":"s3cret"})", kLabel, nonceBytes));
        const auto adopted = run(adoptSealedPairing(QStringLiteral("acct"), *pair, envelope, store));
        ASSERT_TRUE(adopted.ok()) << adopted.error().toString().toStdString();
        EXPECT_EQ(adopted.value(), (DevicePairing{QStringLiteral("p-1"), QStringLiteral("s3cret"), QStringLiteral("acct")}));
    }
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), (DevicePairing{QStringLiteral("p-1"), QStringLiteral("s3cret"), QStringLiteral("acct")}));
    EXPECT_EQ(secrets.secretOf(SecureItems::kPairingSecret), QByteArray("s3cret"));
    EXPECT_FALSE(preferences.contains(PairingCredentialStore::kLegacySecretKey)) << "no secret in the preferences";
    EXPECT_FALSE(run(store.load(QStringLiteral("acct"))).value().toString().contains(QStringLiteral("s3cret")));

    const auto none = run(adoptSealedPairing(QStringLiteral("acct"), *pair, std::nullopt, store));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
}

struct EnvelopeCase {
    const char* name;
    std::function<QByteArray(const PairingKeyPair&)> envelope;
    const char* message;
};

class PairingEnvelopeDefect : public ::testing::TestWithParam<EnvelopeCase> {};

nlohmann::ordered_json sealedJson(const PairingKeyPair& pair)
{
    return nlohmann::ordered_json::parse(sealedPairing(pair).toStdString());
}

std::function<QByteArray(const PairingKeyPair&)> changed(std::function<void(nlohmann::ordered_json&)> change)
{
    return [change](const PairingKeyPair& pair) {
        nlohmann::ordered_json envelope = sealedJson(pair);
        change(envelope);
        return envelopeText(envelope);
    };
}

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

QByteArray decoded(const nlohmann::ordered_json& value)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(value.get<std::string>()));
}

TEST_P(PairingEnvelopeDefect, IsRefusedWithItsSentenceAndNothingIsStored)
{
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    PairingCredentialStore store(preferences, secrets);
    const std::unique_ptr<PairingKeyPair> pair = X25519PairingCrypto::newKeyPair();
    const auto adopted = run(adoptSealedPairing(QStringLiteral("acct"), *pair, GetParam().envelope(*pair), store));
    ASSERT_FALSE(adopted.ok());
    EXPECT_EQ(adopted.error().message.toStdString().substr(0, std::string(GetParam().message).size()), GetParam().message);
    EXPECT_TRUE(secrets.items.isEmpty());
    EXPECT_FALSE(preferences.contains(PairingCredentialStore::kIdKey));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PairingEnvelopeDefect,
    ::testing::Values(
        EnvelopeCase{"other_algorithm", changed([](auto& e) { e["alg"] = "x25519-hkdf-sha256-aes128gcm"; }),
                     "unknown pairing seal algorithm: x25519-hkdf-sha256-aes128gcm"},
        EnvelopeCase{"no_algorithm", changed([](auto& e) { e.erase("alg"); }), "unknown pairing seal algorithm: null"},
        EnvelopeCase{"key_of_31_bytes", changed([](auto& e) { e["epk"] = base64(QByteArray(31, 'k')); }),
                     "pairing seal ephemeral key is 31 bytes, not 32"},
        EnvelopeCase{"key_not_base64", changed([](auto& e) { e["epk"] = "not base64!"; }), "malformed pairing seal envelope: "},
        EnvelopeCase{"nonce_missing", changed([](auto& e) { e.erase("nonce"); }), "malformed pairing seal envelope: "},
        EnvelopeCase{"ciphertext_not_text", changed([](auto& e) { e["ciphertext"] = 12; }), "malformed pairing seal envelope: "},
        EnvelopeCase{"empty_nonce", changed([](auto& e) { e["nonce"] = ""; }), "malformed pairing seal envelope: "},
        EnvelopeCase{"ciphertext_of_15_bytes", changed([](auto& e) { e["ciphertext"] = base64(QByteArray(15, 'c')); }),
                     "pairing seal ciphertext is too short to carry its authentication tag"},
        EnvelopeCase{"flipped_bit", changed([](auto& e) {
                         QByteArray sealed = decoded(e["ciphertext"]);
                         sealed[3] = char(sealed[3] ^ 0x01);
                         e["ciphertext"] = base64(sealed);
                     }),
                     "pairing seal did not authenticate: "},
        EnvelopeCase{"low_order_key", changed([](auto& e) { e["epk"] = base64(QByteArray(32, '\0')); }),
                     "pairing seal did not authenticate: "},
        EnvelopeCase{"another_label",
                     [](const PairingKeyPair& pair) {
                         return envelopeText(PairingSealer::seal(rawPublicKey(pair), R"({"pairing_id":"p","pairing_secret":"s"})",
                                                                 QByteArray("another-device-pairing-v01")));
                     },
                     "pairing seal did not authenticate: "},
        EnvelopeCase{"another_public_key",
                     [](const PairingKeyPair&) { return sealedPairing(*X25519PairingCrypto::newKeyPair()); },
                     "pairing seal did not authenticate: "},
        EnvelopeCase{"sealed_array", [](const PairingKeyPair& pair) { return sealedPairing(pair, "[]"); },
                     "pairing seal did not contain a JSON object"},
        EnvelopeCase{"id_only", [](const PairingKeyPair& pair) { return sealedPairing(pair, R"({"pairing_id":"p-1"})"); },
                     "the opened pairing carried no id/secret pair"},
        EnvelopeCase{"not_json", [](const PairingKeyPair&) { return QByteArray("{"); }, "malformed pairing seal envelope: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairingCrypto, AnAlgorithmOfMegabytesIsCutInTheRefusal)
{
    const std::unique_ptr<PairingKeyPair> pair = X25519PairingCrypto::newKeyPair();
    const QString cut = QString(EngineExcerpt::kMaxChars, u'x') + EngineExcerpt::kCutMarker;
    const struct {
        const char* name;
        nlohmann::ordered_json alg;
        QString shown;
    } cases[] = {
        {"text", std::string(3 << 20, 'x'), cut},
        {"array", nlohmann::ordered_json::array({std::string(3 << 20, 'x')}), QStringLiteral("[\"") + cut.mid(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::ordered_json envelope = sealedJson(*pair);
        envelope["alg"] = c.alg;
        const auto opened = pair->open(envelopeText(envelope));
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().message, QStringLiteral("unknown pairing seal algorithm: ") + c.shown);
    }
}

class PairingStoreTest : public ::testing::Test {
protected:
    const DevicePairing pairing{QStringLiteral("p-1"), QStringLiteral("s3cret"), QStringLiteral("acct")};
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    PairingCredentialStore store{preferences, secrets};
    AppLogCapture log;
};

TEST_F(PairingStoreTest, AnotherAccountOrAnUnreadableStoreGetsNoPairing)
{
    ASSERT_TRUE(run(store.save(pairing)).ok());
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), pairing);
    EXPECT_EQ(run(store.load(QStringLiteral("other"))), std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("the stored pairing belongs to another account")));
    EXPECT_TRUE(preferences.contains(PairingCredentialStore::kIdKey)) << "kept for when that account signs back in";

    for (const SecureStoreStatus status : {SecureStoreStatus::locked, SecureStoreStatus::unavailable, SecureStoreStatus::failed}) {
        secrets.failWith = status;
        EXPECT_EQ(run(store.load(QStringLiteral("acct"))), std::nullopt);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("the pairing secret could not be read")));
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret")));
}

TEST_F(PairingStoreTest, ASecretThatCouldNotBeWrittenLeavesNoPairing)
{
    ASSERT_TRUE(run(store.save(pairing)).ok());
    secrets.failWrites = true;
    const DevicePairing next{QStringLiteral("p-2"), QStringLiteral("new"), QStringLiteral("acct")};
    EXPECT_FALSE(run(store.save(next)).ok());
    secrets.failWrites = false;
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), std::nullopt) << "the old secret is never read beside a new id, nor the old id kept";
}

TEST_F(PairingStoreTest, ClearForgetsEveryPartAndTheLegacySecret)
{
    ASSERT_TRUE(run(store.save(pairing)).ok());
    preferences.seed(PairingCredentialStore::kLegacySecretKey, QStringLiteral("old"));
    run(store.clear());
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), std::nullopt);
    EXPECT_TRUE(secrets.items.isEmpty());
    for (const QString& key : {PairingCredentialStore::kIdKey, PairingCredentialStore::kAccountKey, PairingCredentialStore::kLegacySecretKey})
        EXPECT_FALSE(preferences.contains(key)) << key.toStdString();
    EXPECT_LT(preferences.writtenKeys().indexOf(PairingCredentialStore::kIdKey), preferences.writtenKeys().indexOf(PairingCredentialStore::kAccountKey));
}

TEST_F(PairingStoreTest, ASecretLeftInThePreferencesMovesToTheSecretStore)
{
    preferences.seed(PairingCredentialStore::kIdKey, QStringLiteral("p-1"));
    preferences.seed(PairingCredentialStore::kAccountKey, QStringLiteral("acct"));
    preferences.seed(PairingCredentialStore::kLegacySecretKey, QStringLiteral("s3cret"));

    // The secret store refuses the write: the preference stays and still serves this load.
    secrets.failWrites = true;
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), pairing);
    EXPECT_TRUE(preferences.contains(PairingCredentialStore::kLegacySecretKey));

    secrets.failWrites = false;
    EXPECT_EQ(run(store.load(QStringLiteral("acct"))), pairing);
    EXPECT_FALSE(preferences.contains(PairingCredentialStore::kLegacySecretKey));
    EXPECT_EQ(secrets.secretOf(SecureItems::kPairingSecret), QByteArray("s3cret"));
}

TEST(PairingFuzz, MangledEnvelopesAreRefusedWithoutHarm)
{
    MemoryPreferenceStore preferences;
    FakeSecureStore secrets;
    PairingCredentialStore store(preferences, secrets);
    const std::unique_ptr<PairingKeyPair> pair = X25519PairingCrypto::newKeyPair();
    const QByteArray valid = sealedPairing(*pair);
    QRandomGenerator random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray mangled = valid;
        const int edits = 1 + int(random.bounded(4));
        for (int i = 0; i < edits; ++i) {
            const qsizetype at = qsizetype(random.bounded(quint32(mangled.size())));
            switch (random.bounded(3)) {
            case 0: mangled[at] = char(random.bounded(256)); break;
            case 1: mangled.remove(at, 1 + qsizetype(random.bounded(8))); break;
            default: mangled.insert(at, char(random.bounded(256))); break;
            }
        }
        const auto adopted = run(adoptSealedPairing(QStringLiteral("acct"), *pair, mangled, store));
        if (adopted.ok()) {
            EXPECT_EQ(adopted.value()->pairingSecret, QStringLiteral("s3cret")) << "only an authentic pairing is adopted";
        }
    }
}

}  // namespace
