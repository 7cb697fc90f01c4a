/*
 * Decodes a theme fill's reply in two levels: one reader takes the reply itself, and each nested
 * object gets a reader of its own. The nested reader is given the path of its object, so an error
 * names the whole place and not just the last key. Values are read first and failed() is asked
 * afterwards, before anything is returned.
 */
#include "models/library/themed_fill.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

namespace {

Expected<ThemedFillDiagnostics, DecodeError> diagnosticsOf(simdjson::dom::object block, std::string path)
{
    JsonObjectReader reader(block, std::move(path));
    ThemedFillDiagnostics diagnostics;
    diagnostics.candidateCount = reader.strictOptionalWholeNumber("candidate_count");
    diagnostics.excludedNoTranscript = reader.strictOptionalWholeNumber("excluded_no_transcript");
    diagnostics.excludedNonLyrical = reader.strictOptionalWholeNumber("excluded_non_lyrical");
    diagnostics.rankedCount = reader.strictOptionalWholeNumber("ranked_count");
    if (reader.failed())
        return reader.error();
    return diagnostics;
}

}  // namespace

Expected<ThemedFill, DecodeError> ThemedFill::fromJson(simdjson::dom::object reply)
{
    JsonObjectReader reader(reply);
    ThemedFill fill;
    if (const std::optional<simdjson::dom::object> playlist = reader.strictOptionalObject("playlist")) {
        // This reader has its own failure state, so it is checked inside the branch; the outer
        // check further down does not cover it.
        JsonObjectReader members(*playlist, reader.fieldPath("playlist"));
        if (members.has("clip_ids"))
            fill.playlistClipIds = members.requiredStringList("clip_ids");
        if (members.failed())
            return members.error();
    }
    // Read only when present, because an absent count is allowed: added then stays 0 and requested
    // stays none.
    if (reader.has("added_count"))
        fill.added = reader.requiredInt("added_count");
    if (reader.has("requested_count"))
        fill.requested = reader.requiredInt("requested_count");
    const std::optional<simdjson::dom::object> block = reader.strictOptionalObject("diagnostics");
    if (reader.failed())
        return reader.error();
    if (block) {
        auto diagnostics = diagnosticsOf(*block, reader.fieldPath("diagnostics"));
        if (!diagnostics)
            return diagnostics.error();
        fill.diagnostics = std::move(diagnostics).value();
    }
    return fill;
}
