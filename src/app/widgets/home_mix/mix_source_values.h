#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class PlaylistStore;

// The text of one lane's slot on the mix source card: "Everything", the one
// playlist's name or "{count} playlists", followed by the song count when it
// is known.
[[nodiscard]] QString mixSourceSlotValue(const QStringList& selection, std::optional<qint64> count);

// What the two slots of the mix source card show for the playlist store's state.
struct MixSourceValues {
    QString main;
    QString vocals;
    bool mainRebuilding = false;
    bool vocalsRebuilding = false;

    [[nodiscard]] static MixSourceValues of(const PlaylistStore& store);
};
