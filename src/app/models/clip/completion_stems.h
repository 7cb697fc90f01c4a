#pragma once

#include <QString>

#include <optional>

// Where a song's vocals and instrumental stand.
struct CompletionStems {
    QString state;
    std::optional<QString> tier;
    std::optional<bool> capabilityOk;
    std::optional<QString> capabilityNote;

    bool operator==(const CompletionStems&) const = default;
};
