/*
 * Decodes one layer object through a single reader that remembers a failure. Members are read in
 * turn, with a default for each one not given, and the reader is asked once at the end whether
 * anything failed, so a half-read layer is not returned.
 */
#include "models/mix/mashup_ref_view.h"

#include "utils/json_object_array.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

Expected<MashupRefView, DecodeError> MashupRefView::fromJson(simdjson::dom::element json)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    MashupRefView ref;
    ref.clipId = reader.nullableString("clip_id").value_or(QString());
    ref.stem = reader.nullableString("stem").value_or(QString());
    ref.shift = reader.strictOptionalWholeNumber("shift").value_or(0);
    ref.offsetInCompseg = reader.strictOptionalNumber("offset_in_compseg").value_or(0.0);
    // A value of another kind counts as not given, but an object that does not decode fails the
    // whole layer, its error placed under this key.
    if (const auto considered = reader.field("candidates_considered"); considered && considered->is_object()) {
        auto decoded = CandidatesConsideredView::fromJson(*considered);
        if (decoded)
            ref.candidatesConsidered = std::move(decoded).value();
        else
            failNested(reader, "candidates_considered", decoded.error());
    }
    ref.title = reader.nullableString("title").value_or(QString()).trimmed();
    ref.artists = jsonMemberTexts(reader, "artists").value_or(QStringList());
    (void)reader.strictOptionalNumber("segment_index");  // validated, not kept
    (void)reader.strictOptionalNumber("downbeats");
    if (reader.failed())
        return reader.error();
    return ref;
}
