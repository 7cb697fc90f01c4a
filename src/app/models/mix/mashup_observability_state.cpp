/*
 * Decodes the mash-up part of an engine state into the section index and the active mash-up
 * references. The section description is checked but not stored, and a fault in it fails the whole
 * decode. Errors travel outwards: each nested reader hands its error to the one around it, until
 * the outermost check returns it.
 */
#include "models/mix/mashup_observability_state.h"

#include "utils/json_object_array.h"

#include <simdjson.h>

namespace {

// The section description is shown nowhere; it is read only to catch a malformed one.
void checkCompseg(JsonObjectReader& state, simdjson::dom::object compseg)
{
    JsonObjectReader reader(compseg);
    (void)reader.strictOptionalNumber("start_downbeat");
    (void)reader.strictOptionalNumber("downbeats");
    if (const auto main = reader.optionalObject("main")) {
        JsonObjectReader mainReader(*main);
        for (const char* key : {"kind", "clip_id", "segment_label", "from_clip_id", "to_clip_id"})
            (void)mainReader.strictOptionalStringView(key);
        for (const char* key : {"segment_index", "from_segment_index", "to_segment_index"})
            (void)mainReader.strictOptionalNumber(key);
        // Must run before the check on the section's reader below, which carries the error on to
        // the state.
        if (mainReader.failed())
            failNested(reader, "main", mainReader.error());
    }
    if (reader.failed())
        failNested(state, "compseg", reader.error());
}

}  // namespace

Expected<MashupObservabilityState, DecodeError> MashupObservabilityState::fromEngineState(
    simdjson::dom::element state)
{
    auto opened = JsonObjectReader::of(state);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    MashupObservabilityState observed;
    // A missing index reads as 0 and cannot be told from a real 0 afterwards.
    observed.compsegIndex = reader.strictOptionalWholeNumber("compseg_index").value_or(0);
    if (const auto compseg = reader.optionalObject("compseg"))
        checkCompseg(reader, *compseg);
    // Skipped once an earlier member has failed, so a malformed index or section description is
    // the error reported.
    if (const auto refs = reader.optionalArray("active_mashup_refs"); refs && !reader.failed())
        observed.activeMashupRefs = decodeObjectArray<MashupRefView>(
            reader, "active_mashup_refs", *refs, MashupRefView::fromJson, NonObjectElements::Skip);
    if (reader.failed())
        return reader.error();
    return observed;
}
