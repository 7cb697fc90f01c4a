#pragma once

#include "services/guests/join_payload.h"

#include <QString>

#include <optional>

struct DeviceApproval;

// The pending sign-in of another computer that this device may approve: the
// code that computer shows, its engine's install id, and the join secret
// when the approval link carried one. The text form never shows the secret.
struct DeviceApprovalLink {
    QString userCode;
    QString hostInstallId;
    std::optional<QString> joinSecret;

    bool operator==(const DeviceApprovalLink&) const = default;

    // The approval's three fields, unchanged.
    [[nodiscard]] static DeviceApprovalLink of(const DeviceApproval& approval);

    // The join secret and the host install id, when the link carries a secret.
    [[nodiscard]] std::optional<JoinPayload> joinPayload() const;
    [[nodiscard]] QString toString() const;
};
