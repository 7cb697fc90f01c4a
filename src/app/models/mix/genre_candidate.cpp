/*
 * Writes a genre guess as a JSON object of label and confidence.
 */
#include "models/mix/genre_candidate.h"

#include <nlohmann/json.hpp>

OrderedJson GenreCandidate::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["label"] = JsonWriter::utf8(label);
    json["confidence"] = confidence;
    return json;
}
