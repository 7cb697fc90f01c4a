#pragma once

#include "services/pairing/pairing_key_pair.h"

#include <memory>
#include <optional>

// The device pairing's cryptography on X25519, HKDF-SHA256 and AES-256-GCM.
namespace X25519PairingCrypto {

// The size of an X25519 key and of the AES-GCM tag, in bytes.
inline constexpr int kKeyBytes = 32;
inline constexpr int kTagBytes = 16;
inline constexpr const char* kAlgorithm = "x25519-hkdf-sha256-aes256gcm";

// A fresh key pair from the system's secure random source; null when the source fails.
[[nodiscard]] std::unique_ptr<PairingKeyPair> newKeyPair();
// The key pair of a 32-byte private key; null for another length.
[[nodiscard]] std::unique_ptr<PairingKeyPair> keyPairFromPrivateKey(const QByteArray& privateKey);

// HKDF-SHA256 without salt; none when it fails.
[[nodiscard]] std::optional<QByteArray> hkdfSha256(const QByteArray& secret, const QByteArray& info, int length);

// HMAC-SHA256 of the challenge's UTF-8 bytes keyed by the secret's, in lower-case hex.
[[nodiscard]] QString hmacHex(const QString& challenge, const QString& secret);

}  // namespace X25519PairingCrypto
