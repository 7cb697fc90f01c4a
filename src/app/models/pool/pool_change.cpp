/*
 * Turns one JSON element into a PoolChange, reading its keys leniently, so that only an element
 * that is no object gives an error.
 */
#include "models/pool/pool_change.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<PoolChange, DecodeError> PoolChange::fromJson(simdjson::dom::element json)
{
    Expected<JsonObjectReader, DecodeError> read = JsonObjectReader::of(json);
    if (!read)
        return read.error();
    const JsonObjectReader& reader = read.value();
    PoolChange change;
    // An absent collection becomes an empty string; the other fields stay absent.
    change.collection = reader.optionalString("collection").value_or(QString());
    change.phase = reader.optionalString("phase");
    change.playlistNames = reader.optionalStringList("playlist_names");
    change.newCount = reader.optionalWholeNumber("new_count");
    change.rebuildId = reader.optionalString("rebuild_id");
    return change;
}
