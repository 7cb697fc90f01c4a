/*
 * Decodes a save reply, reading both members before the one failure test and turning an empty path
 * into none, so callers test only for presence.
 */
#include "models/engine/saved_recording.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<SavedRecording, DecodeError> SavedRecording::fromJson(simdjson::dom::object reply)
{
    JsonObjectReader reader(reply);
    SavedRecording recording;
    recording.path = reader.nullableString("path");
    (void)reader.strictOptionalNumber("written_samples");
    if (reader.failed())
        return reader.error();
    if (recording.path && recording.path->isEmpty())
        recording.path.reset();
    return recording;
}
