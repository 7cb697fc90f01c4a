#pragma once

#include <QString>

// A run as the half assignment sees it: its key and the span of its shown line.
struct VocalRunSpan {
    QString key;
    double start = 0;
    double end = 0;

    bool operator==(const VocalRunSpan&) const = default;
};
