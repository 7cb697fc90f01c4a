#pragma once

#include "models/library/playlist_entry.h"

#include "utils/json_dom_fwd.h"

// The playlists of a list_playlists reply (or of the boot state's playlists
// band): the object elements of "playlists" in order, each with its "name"
// (elements without a name are dropped) and its text "origin"; without a
// "playlists" list, the texts of "playlist_names" with no origin.
[[nodiscard]] PlaylistEntries parsePlaylistsReply(simdjson::dom::object reply);
