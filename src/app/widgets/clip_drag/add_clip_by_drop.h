#pragma once

#include "state/library/playlist_edit.h"

#include <QCoroFwd>
#include <QString>

class PlaylistStore;

// Adds a dropped song to a playlist that is not open: nothing for a
// read-only playlist or one that already holds the song (in any letter
// case), else the add with an undo that takes it out again. Every answer
// leaves the store without a lane-action error of its own making.
[[nodiscard]] QCoro::Task<PlaylistEdit> addClipByDrop(PlaylistStore* store, QString playlistName, QString clipId);
