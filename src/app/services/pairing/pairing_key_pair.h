#pragma once

#include "services/pairing/pairing_seal_error.h"
#include "utils/expected.h"

#include <QByteArray>
#include <QString>

// The key pair of one join journey, held in memory only. The engine seals a
// pairing for its public key; only this pair can open it.
class PairingKeyPair {
public:
    virtual ~PairingKeyPair() = default;

    // The 32 public-key bytes in padded standard Base64 (44 characters).
    [[nodiscard]] virtual QString publicKeyBase64() const = 0;
    // Opens a sealed pairing envelope (its JSON text) and answers the sealed
    // JSON object's text.
    [[nodiscard]] virtual Expected<QByteArray, PairingSealError> open(const QByteArray& envelopeJson) const = 0;
};
