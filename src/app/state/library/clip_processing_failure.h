#pragma once

#include <QString>

#include <optional>

// Why one song's preparation failed or was put off: the engine's fault word
// and the remedy it suggests, each kept only when given as usable text.
struct ClipProcessingFailure {
    std::optional<QString> fault;   // a non-empty "fault"
    std::optional<QString> remedy;  // a "remedy" that is not blank, untrimmed

    bool operator==(const ClipProcessingFailure&) const = default;
};
