#pragma once

#include <QString>

// Where one word chip of a lyric line goes: its timing and its row (0 or 1).
struct WordPlacement {
    QString text;
    double start = 0;
    double end = 0;
    int row = 0;

    bool operator==(const WordPlacement&) const = default;
};
