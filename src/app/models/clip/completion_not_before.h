#pragma once

#include <QString>

#include <optional>

// A time before which nothing more happens to a song, and why.
struct CompletionNotBefore {
    std::optional<double> when;
    std::optional<QString> reason;

    bool operator==(const CompletionNotBefore&) const = default;
};
