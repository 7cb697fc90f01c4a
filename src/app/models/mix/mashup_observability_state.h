#pragma once

#include "models/mix/mashup_ref_view.h"
#include "utils/decode_error.h"
#include "utils/expected.h"
#include "utils/json_dom_fwd.h"

#include <QList>

// What plays in the current section, from the engine-state reply.
struct MashupObservabilityState {
    qint64 compsegIndex = 0;
    QList<MashupRefView> activeMashupRefs;

    // Missing keys take their defaults, so a sparse state decodes; a present
    // key of the wrong type fails with its path. The state's `compseg`
    // description is checked and not kept.
    static Expected<MashupObservabilityState, DecodeError> fromEngineState(simdjson::dom::element state);
    bool operator==(const MashupObservabilityState&) const = default;
};
