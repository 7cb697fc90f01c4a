#pragma once

#include "utils/json_writer.h"

#include <QString>

// One of a song's likeliest genres, with the engine's confidence in it.
struct GenreCandidate {
    QString label;
    double confidence = 0;

    [[nodiscard]] OrderedJson toJson() const;

    bool operator==(const GenreCandidate&) const = default;
};
