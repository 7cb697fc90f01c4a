#pragma once

#include <QString>

#include <optional>

// One failed file or song of a library scan.
struct ScanFileFailure {
    QString item;   // the file name, else the song's label, else "localize"
    QString error;
    std::optional<QString> fault;
    std::optional<QString> remedy;

    bool operator==(const ScanFileFailure&) const = default;
};
