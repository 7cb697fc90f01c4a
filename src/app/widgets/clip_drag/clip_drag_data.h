#pragma once

#include <QString>

struct QueryClipRow;

// The payload of every song drag: the song and how to name it while it is carried.
struct ClipDragData {
    QString clipId;
    QString title;   // never empty
    QString artist;  // may be empty

    [[nodiscard]] static ClipDragData fromRow(const QueryClipRow& row);
    bool operator==(const ClipDragData&) const = default;
};
