#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

// Seals a pairing as the engine does, for a device's X25519 public key: a
// fresh ephemeral key pair, X25519 with the device's key, HKDF-SHA256
// without salt (info: the label, the device's key, the ephemeral key) and
// AES-256-GCM with the label as associated data and the tag appended.
namespace PairingSealer {

// The envelope as the engine sends it under "pairing".
[[nodiscard]] nlohmann::ordered_json seal(const QByteArray& devicePublicKey, const QByteArray& content, const QByteArray& label,
                                          int nonceBytes = 12);

}  // namespace PairingSealer
