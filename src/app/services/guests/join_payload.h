#pragma once

#include <QString>

// What a join link carries: the engine's join secret and the install id of
// the host's engine. Nothing may log or show the secret.
struct JoinPayload {
    QString secret;
    QString hostInstallId;

    bool operator==(const JoinPayload&) const = default;
};
