/*
 * Reads one regenerated version of a section from JSON and writes it back under the same keys.
 * Reading is lenient beyond the two identifying integers.
 */
#include "models/mix/compseg_alternative.h"

#include "utils/json_object_reader.h"
#include "utils/json_or_null.h"
#include "utils/ordered_json_of.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

std::optional<CompsegAlternative> CompsegAlternative::fromJson(simdjson::dom::element json)
{
    if (!json.is_object())
        return std::nullopt;
    // value_unsafe does no check of its own and relies on the is_object test above.
    const JsonObjectReader reader(json.get_object().value_unsafe());
    const auto alternativeIndex = reader.optionalInt("alternative_index");
    const auto rngSeed = reader.optionalInt("rng_seed");
    // Both members default to 0, so letting a missing one through would make it look like a real
    // 0.
    if (!alternativeIndex || !rngSeed)
        return std::nullopt;
    CompsegAlternative alternative;
    alternative.alternativeIndex = *alternativeIndex;
    alternative.rngSeed = *rngSeed;
    alternative.wallS = reader.optionalNumber("wall_s").value_or(0.0);
    alternative.qualityScore = reader.optionalNumber("quality_score");
    alternative.meanRating = reader.optionalNumber("mean_rating");
    // A description that is no object is dropped and the alternative is kept.
    if (const auto compseg = reader.field("compseg_json"); compseg && compseg->is_object())
        alternative.compsegJson = orderedJsonOf(*compseg);
    return alternative;
}

OrderedJson CompsegAlternative::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["alternative_index"] = alternativeIndex;
    json["rng_seed"] = rngSeed;
    json["wall_s"] = wallS;
    // Absent values are written as null, so the object has the same six keys every time.
    json["quality_score"] = jsonOrNull(qualityScore);
    json["mean_rating"] = jsonOrNull(meanRating);
    json["compseg_json"] = jsonOrNull(compsegJson);
    return json;
}
