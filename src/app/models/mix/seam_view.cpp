/*
 * Decodes a seam rating that may be missing, keeping three outcomes apart: no seam, a decoded seam
 * and an error. Both number maps are decoded with the same string pool, which a caller can pass in
 * to use for several seams.
 */
#include "models/mix/seam_view.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<std::optional<SeamView>, DecodeError> SeamView::fromJson(std::optional<simdjson::dom::element> json)
{
    JsonStringPool names;
    return fromJson(json, names);
}

Expected<std::optional<SeamView>, DecodeError> SeamView::fromJson(std::optional<simdjson::dom::element> json,
                                                                  JsonStringPool& names)
{
    // An explicit null counts as absent: the result is a success that holds no seam.
    if (!json || json->is_null())
        return std::optional<SeamView>();
    auto opened = JsonObjectReader::of(*json);
    if (!opened)
        return opened.error();
    JsonObjectReader& reader = *opened;
    SeamView seam;
    if (const auto ratings = reader.field("ratings"))
        seam.ratings = NumberMap::fromJson(*ratings, names);
    // The 0.0 stands in for an absent rating; a wrong type is recorded in the reader and surfaces
    // at the failed() check below.
    seam.baseRating = reader.strictOptionalNumber("base_rating").value_or(0.0);
    seam.rated = reader.optionalBool("rated").value_or(false);
    if (const auto thresholds = reader.field("thresholds"))
        seam.thresholds = NumberMap::fromJson(*thresholds, names);
    if (reader.failed())
        return reader.error();
    return std::optional<SeamView>(std::move(seam));
}
