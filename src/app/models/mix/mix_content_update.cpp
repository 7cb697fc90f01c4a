#include "models/mix/mix_content_update.h"

#include "utils/json_object_reader.h"
#include "utils/ordered_json_of.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

namespace {

QList<PlanIntentView> decodablePlanIntents(simdjson::dom::array intents)
{
    QList<PlanIntentView> kept;
    for (simdjson::dom::element item : intents) {
        Expected<std::optional<PlanIntentView>, DecodeError> intent = PlanIntentView::fromJson(item);
        if (intent && intent.value())
            kept.append(std::move(*intent.value()));
    }
    return kept;
}

QHash<QString, JsonValue> objectEntries(simdjson::dom::object directory)
{
    QHash<QString, JsonValue> entries;
    for (const simdjson::dom::key_value_pair member : directory) {
        if (member.value.is_object())
            entries.insert(jsonQString(member.key), orderedJsonOf(member.value));
    }
    return entries;
}

}  // namespace

Expected<MixContentUpdate, DecodeError> MixContentUpdate::fromJson(simdjson::dom::object content)
{
    JsonObjectReader reader(content);
    MixContentUpdate update;
    if (std::optional<QString> name = reader.optionalString("mix_name"); name && !name->isEmpty())
        update.mixName = std::move(name);
    update.currentDownbeat = reader.strictOptionalNumber("current_downbeat");
    if (const std::optional<simdjson::dom::array> segments = reader.optionalArray("segments"))
        update.segments = MixSegmentView::listFromJson(reader, "segments", *segments);
    if (reader.failed())
        return reader.error();
    update.undoLastAvailable = reader.optionalBool("undo_last_available");
    update.planIntentsHonored = reader.optionalBool("plan_intents_honored");
    if (const std::optional<simdjson::dom::array> intents = reader.optionalArray("plan_intents"))
        update.planIntents = decodablePlanIntents(*intents);
    if (const std::optional<simdjson::dom::object> directory = reader.optionalObject("clip_directory"))
        update.clipDirectory = objectEntries(*directory);
    return update;
}
