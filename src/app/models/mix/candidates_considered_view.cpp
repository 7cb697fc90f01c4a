/*
 * Decodes the candidates weighed for one layer. One reader collects the errors of all steps, and a
 * single check at the end reports them.
 */
#include "models/mix/candidates_considered_view.h"

#include "utils/json_object_array.h"

#include <simdjson.h>

Expected<CandidatesConsideredView, DecodeError> CandidatesConsideredView::fromJson(simdjson::dom::element json)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    CandidatesConsideredView considered;
    considered.totalConsidered = reader.strictOptionalWholeNumber("total_considered");
    // The list is decoded only while the reader has not failed, so a malformed total is reported
    // first. Elements that are no objects are skipped.
    if (const auto candidates = reader.optionalArray("candidates"); candidates && !reader.failed())
        considered.candidates = decodeObjectArray<MashupCandidateView>(
            reader, "candidates", *candidates, MashupCandidateView::fromJson, NonObjectElements::Skip);
    if (reader.failed())
        return reader.error();
    return considered;
}
