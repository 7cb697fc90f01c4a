/*
 * Decodes a set_playlists reply with one reader, testing for failure once after the last read, so
 * defaults filled in along the way are not returned after an error.
 */
#include "models/library/set_playlists_reply.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

std::optional<bool> strictOptionalBool(JsonObjectReader& reader, std::string_view key)
{
    if (!reader.has(key))
        return std::nullopt;
    return reader.requiredBool(key);
}

}  // namespace

Expected<SetPlaylistsReply, DecodeError> SetPlaylistsReply::fromJson(simdjson::dom::object reply)
{
    JsonObjectReader reader(reply);
    SetPlaylistsReply decoded;
    // Kept optional because `startsRebuild` consults `accepted` when this is none, but ignores it
    // when this is true.
    decoded.applied = strictOptionalBool(reader, "applied");
    decoded.accepted = strictOptionalBool(reader, "accepted").value_or(false);
    decoded.rebuildId = reader.nullableString("rebuild_id");
    if (reader.has("clip_count"))
        decoded.clipCount = reader.requiredInt("clip_count");
    decoded.readmittedDuringLiveMix = strictOptionalBool(reader, "acs_readmitted_during_live_mix").value_or(false);
    if (reader.failed())
        return reader.error();
    return decoded;
}
