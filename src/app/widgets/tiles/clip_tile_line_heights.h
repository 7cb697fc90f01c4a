#pragma once

#include <QHash>
#include <QString>

class QFont;

// Measured heights of one text line by style and text scale, shared by every
// tile. Before a new height is stored the cache is emptied when it holds
// more than 32 entries.
class ClipTileLineHeights final {
public:
    static constexpr int kMaxEntries = 32;

    [[nodiscard]] double height(const QFont& font, double textScale = 1);
    [[nodiscard]] int size() const { return int(_heights.size()); }

    static ClipTileLineHeights& shared();

private:
    QHash<QString, double> _heights;
};
