/*
 * Decodes a pool_changed event into a PoolChange through one reader that remembers a failed read.
 * The top-level members are read first and the failure is tested once after them, before the
 * nested "readmit" object gets a reader of its own.
 */
#include "models/library/pool_change.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<PoolChange, DecodeError> PoolChange::fromJson(simdjson::dom::object event)
{
    JsonObjectReader reader(event);
    PoolChange change;
    change.collection = reader.nullableString("collection");
    change.phase = reader.nullableString("phase");
    change.rebuildId = reader.nullableString("rebuild_id");
    if (reader.has("playlist_names"))
        change.playlistNames = reader.requiredStringList("playlist_names");
    if (reader.has("new_count"))
        change.newCount = reader.requiredInt("new_count");
    if (reader.has("readmit_pending"))
        change.readmitPending = reader.requiredBool("readmit_pending");
    change.supersededBy = reader.nullableString("superseded_by");
    change.message = reader.nullableString("message");
    const std::optional<simdjson::dom::object> readmit = reader.strictOptionalObject("readmit");
    // Tested before `readmit` is used, since a "readmit" of the wrong type also counts as a
    // failure here.
    if (reader.failed())
        return reader.error();
    if (readmit) {
        // The parent's path goes in so that an error reads "readmit.admitted".
        JsonObjectReader admitted(*readmit, reader.fieldPath("readmit"));
        if (admitted.has("admitted"))
            change.readmitAdmitted = admitted.requiredInt("admitted");
        if (admitted.failed())
            return admitted.error();
    }
    return change;
}
