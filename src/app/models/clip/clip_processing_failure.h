#pragma once

#include <QString>

#include <optional>

// Why a song's preparation failed: a short fault code ("disk_full") and,
// when the engine gave one, the remedy to offer.
struct ClipProcessingFailure {
    QString fault;
    std::optional<QString> remedy;

    bool operator==(const ClipProcessingFailure&) const = default;
};
