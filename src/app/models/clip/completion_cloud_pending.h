#pragma once

#include <QtGlobal>

#include <optional>

// An online preparation of a song that is still pending.
struct CompletionCloudPending {
    double requestedAt = 0;
    std::optional<double> nextCheckAt;
    qint64 attempts = 0;
    bool expired = false;

    bool operator==(const CompletionCloudPending&) const = default;
};
