/*
 * Decodes the reply in one pass: each read leaves its failure in the shared reader, and a single
 * check at the end chooses between the error and the filled struct.
 */
#include "models/mix/mix_start_reply.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

bool flagOf(JsonObjectReader& reader, std::string_view key)
{
    // Testing for the key first makes an absent flag false instead of a failed required read.
    return reader.has(key) && reader.requiredBool(key);
}

}  // namespace

Expected<MixStartReply, DecodeError> MixStartReply::fromJson(simdjson::dom::object reply)
{
    JsonObjectReader reader(reply);
    MixStartReply decoded;
    decoded.alreadyRunning = flagOf(reader, "already_running");
    decoded.createdNewMix = flagOf(reader, "created_new_mix");
    decoded.previousName = reader.nullableString("previous_name");
    if (reader.has("warnings"))
        decoded.noVocalsAvailable = reader.requiredStringList("warnings").contains(QStringLiteral("no_vocals_available"));
    if (reader.failed())
        return reader.error();
    return decoded;
}
