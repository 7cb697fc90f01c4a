#pragma once

#include <QString>

#include <optional>

// The library preparation state the engine reports with its capabilities.
struct LibraryResume {
    std::optional<QString> directory;  // the music folder
    bool paused = false;
    std::optional<QString> pausedCode;
    std::optional<qint64> pending;  // songs left to prepare
    std::optional<qint64> prepared;
    bool processing = false;
    std::optional<qint64> total;

    bool operator==(const LibraryResume&) const = default;
};
