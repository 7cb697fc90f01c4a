/*
 * Converts a device approval into a link value, and that into a join payload or printable text.
 */
#include "services/accounts/device_approval_link.h"

#include "models/guests/device_approval.h"

DeviceApprovalLink DeviceApprovalLink::of(const DeviceApproval& approval)
{
    // Filled by position: the first two members are both QString, so swapping them would still
    // compile.
    return DeviceApprovalLink{approval.userCode, approval.hostInstallId, approval.secret};
}

std::optional<JoinPayload> DeviceApprovalLink::joinPayload() const
{
    if (!joinSecret)
        return std::nullopt;
    return JoinPayload{*joinSecret, hostInstallId};
}

QString DeviceApprovalLink::toString() const
{
    // Only the presence of a secret is shown, never its characters.
    return QStringLiteral("DeviceApprovalLink(userCode: ") + userCode + QStringLiteral(", hostInstallId: ") +
           hostInstallId + QStringLiteral(", joinSecret: ") +
           (joinSecret ? QStringLiteral("<redacted>") : QStringLiteral("none")) + u')';
}
