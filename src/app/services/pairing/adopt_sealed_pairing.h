#pragma once

#include "services/pairing/device_pairing.h"
#include "services/pairing/pairing_seal_error.h"
#include "utils/expected.h"

#include <QByteArray>
#include <QCoroTask>

#include <optional>

class PairingCredentialStore;
class PairingKeyPair;

// Opens the sealed pairing a registration answered (the JSON text of its
// envelope), stores it for `account` and answers it; none without an
// envelope. Any defect, and a pairing that could not be stored, is an error.
QCoro::Task<Expected<std::optional<DevicePairing>, PairingSealError>> adoptSealedPairing(
    QString account, const PairingKeyPair& keyPair, std::optional<QByteArray> envelopeJson, PairingCredentialStore& store);
