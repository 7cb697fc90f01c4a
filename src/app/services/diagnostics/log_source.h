#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One thing a diagnostics archive collects: a file, or a folder taken with
// all its files. Its label starts the name of every entry it adds.
struct LogSource {
    QString label;
    QString path;
    // The archive is refused when the source is missing or, for a folder, holds no file.
    bool required = false;
    // The most bytes kept of each file (its tail); none keeps whole files.
    std::optional<qint64> maxTotalBytes;

    bool operator==(const LogSource&) const = default;
};
