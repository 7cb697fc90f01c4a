#pragma once

#include <QString>

#include <optional>

// The engine's word that songs of an earlier scan still wait to be prepared.
// The default value is "not pending".
struct LibraryResumeState {
    bool pending = false;
    std::optional<qint64> remaining;  // none: waiting songs whose number is not known
    std::optional<QString> directory;

    bool operator==(const LibraryResumeState&) const = default;
};
