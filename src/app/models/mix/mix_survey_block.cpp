/*
 * Reduces a compseg to its start downbeat, while still checking the type of other keys whose
 * values it drops.
 */
#include "models/mix/mix_survey_block.h"

#include "utils/json_object_reader.h"

#include <simdjson.h>

Expected<MixSurveyBlock, QString> MixSurveyBlock::fromJson(simdjson::dom::element compseg)
{
    if (!compseg.is_object() || !JsonObjectReader(compseg.get_object().value_unsafe()).has("index"))
        return QStringLiteral("mix overview read carried a compseg with no index");
    JsonObjectReader reader(compseg.get_object().value_unsafe());
    (void)reader.strictOptionalNumber("index");
    const std::optional<double> start = reader.strictOptionalNumber("start_downbeat");
    (void)reader.strictOptionalNumber("downbeats");
    (void)reader.strictOptionalStringView("main_clip_id");
    if (reader.failed())
        return QStringLiteral("mix overview read failed: ") + QString::fromStdString(reader.error().message());
    // An empty section gets no start even if one was sent; a section that is not empty has none
    // only when `start_downbeat` gave none.
    return MixSurveyBlock{reader.optionalBool("is_empty") == true ? std::nullopt : start};
}
