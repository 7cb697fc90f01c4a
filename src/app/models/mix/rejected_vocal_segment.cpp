/*
 * Decodes a rejected segment from two required keys, with failures collected in the reader and
 * checked once at the end.
 */
#include "models/mix/rejected_vocal_segment.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<RejectedVocalSegment, DecodeError> RejectedVocalSegment::fromJson(simdjson::dom::element json)
{
    // This pool lives for one call, so a lone decode shares no texts with others.
    JsonStringPool strings;
    return fromJson(json, strings);
}

Expected<RejectedVocalSegment, DecodeError> RejectedVocalSegment::fromJson(simdjson::dom::element json, JsonStringPool& strings)
{
    auto opened = JsonObjectReader::of(json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    RejectedVocalSegment segment;
    segment.clipId = strings.text(reader.requiredStringView("clip_id"));
    segment.segmentIndex = reader.requiredWholeNumber("segment_index");
    // The getters above return even when a key is bad, so this check must precede handing out the
    // segment.
    if (reader.failed())
        return reader.error();
    return segment;
}
