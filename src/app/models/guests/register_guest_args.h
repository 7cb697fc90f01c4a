#pragma once

#include <QString>

#include <optional>

// What a register_guest request presents: the join secret and whichever
// identity this device has (a guid, an account subject, a stored pairing).
struct RegisterGuestArgs {
    QString joinSecret;
    std::optional<QString> guid{};
    std::optional<QString> accountSub{};
    std::optional<QString> hostProof{};
    std::optional<QString> pairingId{};
    std::optional<QString> pairingHmac{};
    std::optional<QString> pairingPubkey{};
};
