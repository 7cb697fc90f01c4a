#pragma once

#include "models/mix/mix_segment_view.h"
#include "models/mix/plan_intent_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"
#include "utils/json_value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The `mix_content` of a mix view update, read in full before any of it is
// applied. An absent member leaves the held value as it is.
struct MixContentUpdate {
    std::optional<QString> mixName;  // only a non-empty text
    std::optional<double> currentDownbeat;
    std::optional<QList<MixSegmentView>> segments;
    std::optional<bool> undoLastAvailable;
    std::optional<bool> planIntentsHonored;
    std::optional<QList<PlanIntentView>> planIntents;  // the intents that decode
    std::optional<QHash<QString, JsonValue>> clipDirectory;  // entries whose value is an object

    // Fails for a `current_downbeat` that is no number, and for a `segments`
    // list with an element that is no object or does not decode.
    static Expected<MixContentUpdate, DecodeError> fromJson(simdjson::dom::object content);
};
