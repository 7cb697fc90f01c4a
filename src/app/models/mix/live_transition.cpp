/*
 * Extracts the running transition from an engine event and renders it as one line of text.
 */
#include "models/mix/live_transition.h"

#include "utils/json_object_reader.h"
#include "utils/text_form.h"

#include <simdjson.h>

std::optional<LiveTransition> LiveTransition::fromEvent(simdjson::dom::object event)
{
    const JsonObjectReader reader(event);
    std::optional<QString> id = reader.optionalString("transition_id");
    // An empty id is rejected like a missing one, which upholds the rule that transitionId is
    // never empty.
    if (!id || id->isEmpty())
        return std::nullopt;
    return LiveTransition{*std::move(id), reader.optionalWholeNumber("source_compseg_idx"),
                          reader.optionalWholeNumber("target_compseg_idx"), reader.optionalString("mashup_type")};
}

QString LiveTransition::toString() const
{
    // Id t1 with source 3, target 4 and no type gives "LiveTransition(t1, 3→4, null)".
    return QStringLiteral("LiveTransition(") + transitionId + QStringLiteral(", ") + TextForm::of(sourceCompsegIndex)
        + QStringLiteral("→") + TextForm::of(targetCompsegIndex) + QStringLiteral(", ") + TextForm::of(mashupType)
        + QStringLiteral(")");
}
