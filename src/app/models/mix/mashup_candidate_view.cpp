/*
 * Decodes one weighed candidate from a JSON object, filling in defaults for missing members. The
 * reader remembers a malformed member while the remaining ones are read, and the candidate is
 * given up only at the end.
 */
#include "models/mix/mashup_candidate_view.h"

#include "utils/json_object_reader.h"
#include "utils/json_value_text.h"

#include <simdjson.h>

Expected<MashupCandidateView, DecodeError> MashupCandidateView::fromJson(simdjson::dom::element json)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    MashupCandidateView candidate;
    candidate.clipId = reader.nullableString("clip_id").value_or(QString());
    candidate.segmentIndex = reader.strictOptionalWholeNumber("segment_index").value_or(0);
    // Ratings that are missing or no object leave the field empty and do not fail the candidate.
    if (const auto ratings = reader.field("ratings"); ratings && ratings->is_object())
        candidate.ratings = MashupRatings::fromJson(*ratings);
    candidate.baseRating = reader.strictOptionalNumber("base_rating");
    candidate.rating = reader.strictOptionalNumber("rating");
    candidate.ratingBoost = reader.strictOptionalNumber("rating_boost");
    // Without a flag from the engine a candidate counts as neither selected nor vetoed.
    candidate.isSelected = reader.optionalBool("is_selected").value_or(false);
    candidate.isVetoed = reader.optionalBool("is_vetoed").value_or(false);
    candidate.runnerUpAnnotation = reader.nullableString("runner_up_annotation").value_or(QString());
    // A title made only of spaces ends up empty, just like a missing one.
    candidate.title = reader.nullableString("title").value_or(QString()).trimmed();
    candidate.artists = jsonMemberTexts(reader, "artists").value_or(QStringList());
    (void)reader.strictOptionalStringView("stem");  // validated, not kept
    (void)reader.strictOptionalNumber("shift");
    // This one check covers the reads above, so a new strict read must come before it.
    if (reader.failed())
        return reader.error();
    return candidate;
}
