/*
 * Reads a playlists reply into entries in reply order, preferring the "playlists" objects over the
 * plain name list.
 */
#include "services/playlists/playlists_reply.h"

#include "utils/json_object_reader.h"
#include <simdjson.h>

PlaylistEntries parsePlaylistsReply(simdjson::dom::object reply)
{
    const JsonObjectReader reader(reply);
    PlaylistEntries entries;
    if (const std::optional<simdjson::dom::array> playlists = reader.optionalArray("playlists")) {
        for (simdjson::dom::element element : *playlists) {
            if (!element.is_object())
                continue;
            const JsonObjectReader item(element.get_object().value_unsafe());
            QString name = item.optionalString("name").value_or(QString());
            if (name.isEmpty())
                continue;
            entries.append({std::move(name), item.optionalString("origin")});
        }
        // Returned even when the array is empty or every element was skipped, so "playlist_names"
        // is read only when there is no "playlists" array.
        return entries;
    }
    for (QString& name : reader.optionalStringList("playlist_names").value_or(QStringList()))
        entries.append({std::move(name), std::nullopt});
    return entries;
}
