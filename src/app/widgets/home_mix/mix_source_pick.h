#pragma once

#include <QStringList>

// The answer of the mix source picker: the vocals follow the main songs, or
// these playlists (empty: everything).
struct MixSourcePick {
    bool followMain = false;
    QStringList playlists;

    bool operator==(const MixSourcePick&) const = default;
};
