#pragma once

#include <QString>

#include <optional>

struct QueryClipRow;

// The third line of a song row: why the song is not ready yet (shown in
// italics after an hourglass), else its tempo, length and genre.
struct BrowseRowDetail {
    QString text;
    bool readinessGap = false;

    // None when the row has nothing to say.
    [[nodiscard]] static std::optional<BrowseRowDetail> of(const QueryClipRow& row);
    // Whole seconds as minutes, a colon and two-digit seconds: 185 gives "3:05".
    [[nodiscard]] static QString duration(double seconds);
};
