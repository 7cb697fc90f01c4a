#pragma once

#include <QHashFunctions>
#include <QString>

// What a join link carries: the engine's join secret and the install id of
// the host's engine. Nothing may log or show the secret: the text form
// leaves it out.
struct JoinPayload {
    QString secret;
    QString hostInstallId;

    bool operator==(const JoinPayload&) const = default;

    [[nodiscard]] QString toString() const
    {
        return QStringLiteral("JoinPayload(hostInstallId: ") + hostInstallId + QStringLiteral(", secret: <redacted>)");
    }
};

inline size_t qHash(const JoinPayload& payload, size_t seed = 0)
{
    return qHashMulti(seed, payload.secret, payload.hostInstallId);
}
